// The second pass over a pair, under the UV lamp. The line sensor sees nothing in that light, so the pass
// retraces the first one, and each sample's fluorescence is added to the spectrum that the same sample had
// then.
#include "highlevel/Gridhawk.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::CalibrationMode;
using LowLevel::LightSource;
using LowLevel::OptionBit;

// The line is reached in the feed's usual direction, so that the slack of the drive is the same in both
// passes.
constexpr float kApproachMm = 2.0f;

}  // namespace

void Gridhawk::DoTheUVCycle(int row, const ScanPath& forward, const ScanPath& reverse)
{
    RememberDeviceY();
    const RetryRule rule{
        .maxSheetDoubtMm = kMaxBlindScanErrorMm,
        .begin = [&] { return Concat("Retry 'DoTheUVCycle': Zeilen = ", row, "/", row + 1); },
    };
    ScanWithRetry(rule, [&] { ScanUVLine(row, forward, reverse); });
}

void Gridhawk::ScanUVLine(int row, const ScanPath& forward, const ScanPath& reverse)
{
    RememberDeviceY();
    device.SwitchLightSource(LightSource::Uv);
    device.UvLedCalibration(CalibrationMode::BeforePair);

    MoveSpotTo({forward.start.x, forward.start.y - kApproachMm});
    MoveSpotTo(forward.start);
    ScanSpotAlong(forward, ScanDirection::Forward);
    device.NormalizeLineSensor(ScanDirection::Forward);

    if (row + 1 < RowCount()) {
        MoveSpotTo(reverse.start);
        ScanSpotAlong(reverse, ScanDirection::Reverse);
    } else {
        MoveToTile();
    }

    device.UvLedCalibration(CalibrationMode::AfterPair);
    device.SwitchLightSource(LightSource::Normal);
    device.NormalizeSpectra(LowLevel::SpectraMode::UvPair);
    device.NormalizeLineSensor(ScanDirection::Reverse);

    EvaluateChartLine(row, SpectralSet::UvLamp);
    // Any other instrument leaves zeros there, which would pass for a measurement.
    if (Calibration().Has(OptionBit::UvWavelength, OptionBit::D50Correction))
        EvaluateChartLine(row, SpectralSet::UvD50);
}

// A sheet that was pulled out during the pass reads as one without brightener. The next pair's marks would
// show it, but no pair follows before these rows are handed out.
void Gridhawk::CheckSheetOutlastedUvPass()
{
    // Unlike patches, a column of marks cannot look like the bare backing.
    const Chart::MarkLine& marks = currentLines.forward;
    MoveTo(marks.leftX >= CScanner::kNearestPaperXMm ? marks.leftX : marks.rightX, rememberedY);
    if (!device.DetectPaper()) {
        throw TOLMException(ErrorCode::MarksNotFound,
                            Concat("chart line ", currentRow - 1, ": chart removed during the UV cycle !"));
    }
    device.SwitchLight(true);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
