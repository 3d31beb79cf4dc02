// A chart replayed from the log files of an earlier measurement, without an instrument.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"
#include "highlevel/simulation/ScanSimulation.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

constexpr int kBarBlocks = 2;  // a recorded pre-scan begins with the two scans of the start bar

constexpr bool kWithSpectra = true;
constexpr bool kImageOnly = false;

}  // namespace

void Gridhawk::SimulatePrescan()
{
    // Set again only at the very end, so a replay that throws leaves the chart marked as not
    // pre-scanned.
    preScanned = false;
    ScanSimulation recording;
    recording.Load("Log_Prescan.txt");

    StartChart();
    if (IsChartType(ChartType::BarcodeChartinfo)) {
        StoreBarcodeBarWidth();
        StoreBarcodeChartWidth();
    }

    recording.ReplayScan(kStepAcrossBar, device, kImageOnly);
    EvaluateStepAcrossBar("Sim Prescan 0");
    recording.ReplayScan(kStepAlongBar, device, kImageOnly);
    EvaluateStepAlongBar("Sim Prescan 1");

    // The next block to replay. A forward barcode scan takes block 2, so row 0 begins at block 3;
    // a barcode read in reverse has no block of its own, and row 0 begins at block 2.
    int block = kBarBlocks;
    if (HasBarcode()) {
        if (!switches.BarcodeInReverse())
            recording.ReplayScan(block++, device, kImageOnly);
        EvaluateBarcode();
    }
    SimulateLine0(recording, block);
    preScanned = true;
}

void Gridhawk::SimulateLine0(const ScanSimulation& recording, int block)
{
    if (recording.GetBlockCount() <= kBarBlocks) {
        // Without a scan of row 0, its marks are taken to lie below the ends of the bar.
        const Chart::MarkLine& bar = referenceLines.reverse;
        const float distance = Length(OptionId::DistToFirstLineY);
        auto& [first, last] = recognizer.GetChartLine(1).results;
        // Each end keeps its own y, so row 0 takes on the skew of the bar: with a distance of 15
        // and ends at 20 and 21, the marks lie at 35 and 36.
        first.machine = {bar.rightX, distance + bar.rightY};
        last.machine = {bar.leftX, distance + bar.leftY};
        return;
    }

    if (!switches.line0Forward) {
        recording.ReplayScan(block++, device, kImageOnly);
        EvaluateLine0(ScanDirection::Forward, "Sim Line 0 fwd");
    }
    // Without a barcode, blocks 2 and 3 are the forward and the reverse scan. If the forward one
    // was replayed and the recording ends there, no reverse line is evaluated or adopted.
    if (switches.line0Forward || recording.GetBlockCount() > kBarBlocks + 1) {
        recording.ReplayScan(block, device, kWithSpectra);
        EvaluateLine0(ScanDirection::Reverse, "Sim Line 0 rew");
        AdoptLine0();
    }
}

void Gridhawk::SimulateChartLines()
{
    const auto analyzeLine = [&](ScanDirection direction) {
        LoadLineScan(direction);
        SearchLineMarks(GetVertRefPosPrediction(currentRow));
        ++currentRow;
    };

    // Kept because analyzeLine advances currentRow, while the evaluation and the log title need
    // the first row of the pair.
    const int row = currentRow;
    try {
        if (row == 0) {
            // Loaded with row 0 and held for the later pairs, which replay from the same
            // recording.
            simulation = std::make_shared<ScanSimulation>();
            simulation->Load("Log_SwInterfaceLog.txt");
        }
        // One block serves both rows of a pair: row 4 replays block 2.
        simulation->ReplayScan(row / 2, device, kWithSpectra);
        analyzeLine(ScanDirection::Forward);
        // With an odd number of rows the last pair has only a forward line: of 5 rows, row 4
        // stands alone.
        if (currentRow < RowCount())
            analyzeLine(ScanDirection::Reverse);

        EvaluateChartLine(row, SpectralSet::Normal);
        Logger::Instance().LogScanParameters(LogfileType::SwInterfaceLog, device, "Sim " + PairTitle(row));
    } catch (...) {
        BestEffort([&] { LogPendingPictures(); });
        throw;
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
