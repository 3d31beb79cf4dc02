// The rows of an ordinary chart, measured in pairs: the even row forward, the odd one on the way back.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

// The normal lamp has cooled down during the UV pass of the pair before.
constexpr std::chrono::milliseconds kLampSettlingWithUvCycle{300};

// A retry scans the failed scan's line again, to see where the row's marks lie now, and takes the marks that
// it finds there for the row's own. So it is made only while the failed scans can have moved the sheet by no
// more than a third of a row's height.
constexpr float kMaxSheetDoubtInRows = 1.0f / 3;

}  // namespace

void Gridhawk::MeasureChart(bool allRows)
{
    RunChartFlow([&] {
        do {
            pictureRequested = magnifiedPictureRequested = false;
            DoTheUScan(currentRow, currentLines);
        } while (allRows && currentRow < RowCount());

        if (IsChartType(ChartType::EdgeToEdgeScan))
            return;
        if (HasUvCycle() && !switches.AnySimulation())
            CheckSheetOutlastedUvPass();
        if (currentRow >= RowCount()) {
            MoveHome(false);
            EndChart();
        }
    });
}

// A "U scan" is one pair: out, down and back.
void Gridhawk::DoTheUScan(int row, Chart::MarkLines lines)
{
    BeginPair();
    const RetryRule rule{
        .afterMarkOffScanLine = true,
        .maxSheetDoubtMm = Length(OptionId::PatchSizeY) * kMaxSheetDoubtInRows,
        .begin =
            [&] {
                feedRatios.Freeze();
                retrying = true;
                return Concat("Retry 'DoTheUScan': Zeile = ", currentRow);
            },
    };

    // Row 0 is predicted from the pre-scan's marks in line 1, where a failed attempt may leave those of
    // row 1.
    const auto line1Marks = recognizer.GetChartLine(1).results;
    ScanPath forward;  // a retry starts from that of the failed attempt
    ScanWithRetry(rule, [&] {
        RewindTo(row, lines);
        recognizer.GetChartLine(1).results = line1Marks;
        ScanChartLines(forward);
    });
}

void Gridhawk::BeginPair()
{
    retrying = false;
    sheetDoubtMm = 0;
    if (!switches.AnySimulation())
        RecoverFromResetInChart();
}

// Also drops what a failed attempt had already stored, so that every row is delivered once.
void Gridhawk::RewindTo(int row, const Chart::MarkLines& lines)
{
    currentRow = row;
    currentLines = lines;
    measuredRows.resize(row);
}

void Gridhawk::ScanChartLines(ScanPath& forward)
{
    if (switches.scanSimulation)
        return SimulateChartLines();

    RememberDeviceY();
    const int row = currentRow;
    const float xEnd = ScanEndX();

    if (retrying) {
        ScanChartLineForward(forward);  // only to see where the row's marks lie now
        forward = PathAlong(currentLines.forward, kScanStartXMm, xEnd);
        retrying = false;
    } else {
        forward = PredictLinePositions(xEnd);
    }
    ScanChartLineForward(forward);
    if (row == 0)
        KeepWindBackPlace();
    ++currentRow;

    ScanPath reverse;
    if (currentRow < RowCount()) {
        reverse = IsChartType(ChartType::EdgeToEdgeScan)
                      ? PathAlong(currentLines.forward, xEnd, kScanStartXMm)
                      : PredictLinePositions(xEnd);
        ScanChartLineReverse(reverse);
        ++currentRow;
    } else {
        MoveToTile();
        device.WhiteCalibration(LowLevel::CalibrationMode::AfterPair);
    }

    device.NormalizeSpectra(LowLevel::SpectraMode::Pair);
    CheckPatchEdges(row, ScanDirection::Forward);
    if (row + 1 < RowCount())
        CheckPatchEdges(row + 1, ScanDirection::Reverse);
    EvaluateChartLine(row, SpectralSet::Normal);
    LogPair(LogfileType::SwInterfaceLog, PairTitle(row));

    if (HasUvCycle()) {
        DoTheUVCycle(row, forward, reverse);
        LogPair(LogfileType::SwIntfLogUVCycle, PairTitle(row));
    }
}

void Gridhawk::ScanChartLineForward(const ScanPath& path)
{
    ScanForward(path, HasUvCycle() ? kLampSettlingWithUvCycle : std::chrono::milliseconds{});
    AnalyzeLineScan(path, ScanDirection::Forward);
}

void Gridhawk::ScanChartLineReverse(const ScanPath& path)
{
    ScanReverse(path);
    AnalyzeLineScan(path, ScanDirection::Reverse);
}

void Gridhawk::AnalyzeLineScan(const ScanPath& path, ScanDirection direction)
{
    LoadLineScan(direction);
    SearchLineMarks(GetVertRefPosPrediction(currentRow));
    CheckAlignment(path);
}

void Gridhawk::LoadLineScan(ScanDirection direction)
{
    Logger::Instance().LogImage(LogfileType::Image, device);
    recognizer.LoadChartLine(currentRow, &device, direction, Chart::LineKind::Row);
    pictureRequested = magnifiedPictureRequested = true;
}

void Gridhawk::SearchLineMarks(const Chart::MarkPrediction& prediction)
{
    recognizer.SearchPositionMarks(&device, currentRow, prediction, currentLines);
    LogPendingPictures();
}

void Gridhawk::LogPendingPictures()
{
    Logger::Instance().LogPendingPictures(recognizer.GetChartLine(currentRow), pictureRequested,
                                          magnifiedPictureRequested);
}

std::string Gridhawk::PairTitle(int row) const
{
    return row + 1 < RowCount() ? Concat("ChartLines ", row, " + ", row + 1) : Concat("ChartLine ", row);
}

// In the file, the title of a measured pair ends in the blank that its terminator becomes.
void Gridhawk::LogPair(LogfileType type, const std::string& title) const
{
    Logger::Instance().LogScanParameters(type, device, title + '\0');
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
