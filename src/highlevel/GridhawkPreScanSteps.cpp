// What the pre-scan makes of each of its scans, whether they come from the instrument or from a recording.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

constexpr float kSmallPatchMm = 6.001f;
constexpr float kSmallPatchSkew = 0.025f;

constexpr float kBarcodeChartBarWidthMm = 6.0f;

}  // namespace

bool Gridhawk::HasBarcode() const
{
    return IsChartType(ChartType::BarcodeWorkflow) || IsChartType(ChartType::BarcodeChartinfo);
}

// The tighter limit stays for every later chart, until Reset.
void Gridhawk::TightenSkewForSmallPatches()
{
    if (Length(OptionId::PatchSizeX) <= kSmallPatchMm)
        skewLimit = kSmallPatchSkew;
}

void Gridhawk::StoreBarcodeBarWidth()
{
    options->Set(OptionId::LargeBarSizeY, kBarcodeChartBarWidthMm);
}

// The barcode does not tell the sheet's width, so it counts as the widest that the instrument takes.
void Gridhawk::StoreBarcodeChartWidth()
{
    options->Set(OptionId::ChartSizeX,
                 std::min(Length(OptionId::MaxChartSizeX), recognizer.MaxChartWidthMm()));
}

Chart::StartBar Gridhawk::EvaluateStepAcrossBar(std::string_view title)
{
    Logger::Instance().LogScanParameters(LogfileType::Prescan, device, title);
    LoadPreScanStep(kStepAcrossBar);
    const Chart::StartBar bar = recognizer.FindStartBar(&device, Length(OptionId::LargeBarSizeY));
    LogPendingPreScanPicture();
    return bar;
}

float Gridhawk::EvaluateStepAlongBar(std::string_view title)
{
    // A barcode scanned in reverse is this scan's other half, and one block records both.
    if (!switches.BarcodeInReverse())
        Logger::Instance().LogScanParameters(LogfileType::Prescan, device, title);
    LoadPreScanStep(kStepAlongBar);
    const float thickness = recognizer.DetectBarSkew(&device, currentLines);
    LogPendingPreScanPicture();
    referenceLines = {currentLines.forward, currentLines.forward};
    return thickness;
}

void Gridhawk::LoadPreScanStep(int step)
{
    recognizer.LoadPrescanStep(step, &device);
    pendingPreScanPicture = [this, step] {
        Logger::Instance().LogPrescanStepPicture(LogfileType::PrescanPict, recognizer.GetPrescanStep(step));
    };
}

void Gridhawk::EvaluateBarcode()
{
    Logger& logger = Logger::Instance();
    logger.LogScanParameters(LogfileType::Prescan, device,
                             switches.BarcodeInReverse() ? "Prescan 1 + Barcode" : "Barcode");
    logger.LogScannerPicture(LogfileType::PrescanPict, device, switches.barcodeDirection);
    recognizer.SampleBarcode(&device, switches.barcodeDirection);
    barcodeText = recognizer.ReadBarcode();

    if (IsChartType(ChartType::BarcodeChartinfo)) {
        recognizer.SetupFromBarcode(barcodeText);
        LogConfiguration();
        TightenSkewForSmallPatches();
    }
}

// The reverse scan of row 0 is kept as line 1, from which the first row's marks are predicted.
void Gridhawk::EvaluateLine0(ScanDirection direction, std::string_view title)
{
    const int line = direction == ScanDirection::Forward ? 0 : 1;
    Logger::Instance().LogScanParameters(LogfileType::Prescan, device, title);
    recognizer.LoadChartLine(line, &device, direction, Chart::LineKind::Extra);
    pendingPreScanPicture = [this, line] {
        Logger::Instance().LogChartLinePicture(LogfileType::PrescanPict, recognizer.GetChartLine(line));
    };
    try {
        recognizer.SearchPositionMarks(&device, line, GetVertRefPosPrediction(line), currentLines);
    } catch (const TOLMException& failure) {
        // Row 0 is looked for only where the definition puts it. A way to it that is off by half a row or
        // more leaves the scan above the rows or between two rows of marks, where it sees no mark or marks
        // further off than a row. Only the mark met second missing tells of a sound way to a flawed row. The
        // search stops at the first mark that it misses, and finds the first again with every attempt.
        const auto& [first, second] = recognizer.GetChartLine(line).marks;
        if (failure.GetErrorCode() != ErrorCode::MarksNotFound || (first.count > 0 && second.count == 0))
            throw;
        throw TOLMException(
            ErrorCode::OutOfLimit,
            Concat("alignment distToFirstLine: no mark of row 0 where the definition puts it, ",
                   Length(OptionId::DistToFirstLineY),
                   " mm below the bar: the way to row 0 not as defined, or its marks missing or "
                   "of another form\n"));
    }
    LogPendingPreScanPicture();
}

void Gridhawk::AdoptLine0()
{
    if (switches.line0Forward) {
        currentLines.forward = currentLines.reverse;
    } else {
        // Both directions have seen the same marks, so what they differ by belongs to the direction.
        referenceLines.reverse.leftY -= currentLines.forward.leftY - currentLines.reverse.leftY;
        referenceLines.reverse.rightY -= currentLines.forward.rightY - currentLines.reverse.rightY;
    }
}

void Gridhawk::LogPendingPreScanPicture()
{
    if (const auto picture = std::exchange(pendingPreScanPicture, nullptr))
        picture();
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
