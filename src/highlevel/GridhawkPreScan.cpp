// The pre-scan locates a chart: across the start bar, along it, over the barcode, and back along row 0.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::CalibrationMode;

constexpr float kScanBeyondSheetMm = 40.0f;
constexpr float kScanBeyondBarMm = 80.0f;

constexpr int kMaxBarScans = 5;
constexpr float kThinBarMm = 4.0f;  // the sheet has probably slipped, so the scan is repeated

// How far the last patch may be moved and still be read as printed. The 2.6 mm that are left out at a
// patch's edges hold the spot's radius, 1.75 mm, and the samples' distance, 0.7 mm, by which the outermost
// sample may lie beyond them and its spot travel while it is taken. The rim of the moving spot weighs little:
// a patch moved by 0.4 mm still reads as printed, one moved by 0.5 mm may not.
constexpr float kLastPatchMoveReadAsPrintedMm = 0.4f;
constexpr float kSpotRadiusMm = 1.75f;  // of the spectrometer's spot
// A bar is measured up to about half a millimetre short, the more the more it is skewed.
constexpr float kBarLengthUncertaintyMm = 0.6f;
// The feed may be 2 % long or short, and the way to row 0 is measured to about 1.5 % more: on the charts of
// the envelope sweep to within 0.7 % of the feed on types 0 and 40, and 1.5 % on type 41.
constexpr float kFeedUncertainty = 0.035f;
// The feed may carry the rows this much further than they are defined.
constexpr float kLongestFeed = 1.02f;

// A chart that describes itself has its bar over the first 60 mm of its width.
constexpr float kBarcodeChartFirstWidthMm = 60.0f;
constexpr float kBarcodeChartDistToBarcodeMm = 13.0f;

// The bar is too thin to tell much about the feed, so its ratio is averaged with three ratios of 1.
float FeedRatioFromBar(float measuredMm, float nominalMm)
{
    return (measuredMm / nominalMm + 3.0f) * 0.25f;
}

}  // namespace

void Gridhawk::TriggerPreScan()
{
    // An instrument that is left alone has waited for nothing, and fails at the first command instead.
    if (!switches.AnySimulation())
        RequireSheetWaiting();
    feedRatios.Reset();
    pendingPreScanPicture = nullptr;
    // The text comes without a return code: a barcode that cannot be read must not pass for the last one, and
    // one that was read on a sheet that then failed must not pass for the next sheet's.
    if (HasBarcode())
        barcodeText.clear();
    if (switches.scanSimulation)
        return SimulatePrescan();

    const auto cleanUp = [&] {
        if (HasBarcode())
            barcodeText.clear();
        MoveHome(false);
        BestEffort([&] { LogPendingPreScanPicture(); });
        BestEffort([&] { EndChart(); });
    };
    try {
        PreScanChart();
    } catch (const TOLMException& failure) {
        SetStatusLedForError(failure.GetErrorCode());
        LogException(failure, "TriggerPreScan");
        cleanUp();
        throw;
    } catch (...) {
        cleanUp();
        throw;
    }
}

void Gridhawk::PreScanChart()
{
    const bool describesItself = IsChartType(ChartType::BarcodeChartinfo);
    float xEnd = Length(OptionId::MaxChartSizeX);
    if (describesItself) {
        options->Set(OptionId::ChartSizeX, kBarcodeChartFirstWidthMm);
        options->Set(OptionId::DistToBarcodeY, kBarcodeChartDistToBarcodeMm);
        StoreBarcodeBarWidth();
    } else {
        xEnd = std::min(Length(OptionId::ChartSizeX) + kScanBeyondSheetMm, xEnd);
        TightenSkewForSmallPatches();
    }

    StartChart();
    if (!describesItself)
        CheckRowsWithinReach();
    RecoverFromResetWhileWaiting();

    const float barY = ScanAcrossBar(ChartCentreX());
    if (describesItself)
        StoreBarcodeChartWidth();
    ScanAlongBar(barY, xEnd);
    if (HasBarcode())
        ScanBarcode(xEnd);
    AlignLine0(xEnd);

    device.NormalizeSpectra(LowLevel::SpectraMode::Pair);
    if (SpotStaysOnRow0())
        CheckPatchEdges(0, ScanDirection::Reverse);
    preScanned = true;
}

// A row beyond what the feed's count reaches would fail only once the sheet has moved, with an error of the
// instrument. Row 0 lies its distance below the bar, and the bar about its own below the leading edge; a
// feed that is long carries both further.
void Gridhawk::CheckRowsWithinReach() const
{
    const float reach = device.GetYReachMm() / kLongestFeed;
    const float toLine = Length(OptionId::DistToFirstLineY);
    const float first = Length(OptionId::DistToLargeBar) + toLine;
    if (!(first <= reach))
        throw TOLMException(ErrorCode::DistToFirstLine,
                            Concat("incorrect vertical distance to first line (", toLine,
                                   " mm)! the first row lies beyond the feed's reach (", reach, " mm)\n"));
    const float last = first + static_cast<float>(RowCount() - 1) * Length(OptionId::PatchSizeY);
    if (!(last <= reach))
        throw TOLMException(ErrorCode::RowCount,
                            Concat("incorrect number of chartlines (", RowCount(),
                                   ")! the last row lies beyond the feed's reach (", reach, " mm)\n"));
}

float Gridhawk::ScanAcrossBar(float x)
{
    Chart::StartBar bar;
    for (int scan = 0; scan < kMaxBarScans && bar.width < kThinBarMm; ++scan) {
        device.SetMotPwr(LowLevel::MotorPower::On);
        DrawSheetIn(x, scan == 0, !IsEndless());
        ScanToXyPos(x, Length(OptionId::DistToLargeBar) + kScanBeyondBarMm, ScanDirection::Forward);
        device.NormalizeLineSensor(ScanDirection::Forward);
        bar = EvaluateStepAcrossBar("Prescan 0");
    }
    CheckLimitAround(bar.width, Length(OptionId::LargeBarSizeY), tolerances.barWidthMm,
                     "prescan: startMarkerWidth", ErrorCode::OutOfLimit);
    return bar.centre.y;
}

void Gridhawk::ScanAlongBar(float barY, float xEnd)
{
    MoveTo(kScanStartXMm, barY);
    ScanToXyPos(xEnd, barY, ScanDirection::Forward);
    device.NormalizeLineSensor(ScanDirection::Forward);
    const float thickness = EvaluateStepAlongBar("Prescan 1");

    const Chart::MarkLine& bar = referenceLines.forward;
    if (!IsChartType(ChartType::BarcodeChartinfo)) {
        CheckLimitAround(bar.Width(), Length(OptionId::LargeBarSizeX), tolerances.barLengthMm,
                         "prescan: startMarkerLength", ErrorCode::OutOfLimit);
    }
    CheckLimitAround(bar.Slope(), 0.0f, skewLimit, "prescan:  skew", ErrorCode::OutOfLimit);

    row0Factor = FeedRatioFromBar(thickness, Length(OptionId::LargeBarSizeY));
    feedRatios.Add(row0Factor);
    Logger::Instance().LogPositionLine(LogfileType::Positions, row0Factor, 0.0f);
}

void Gridhawk::ScanBarcode(float xEnd)
{
    PreScanLine(PathBelowBar(OptionId::DistToBarcodeY, xEnd), switches.barcodeDirection);
    device.NormalizeLineSensor(switches.barcodeDirection);
    EvaluateBarcode();
}

void Gridhawk::AlignLine0(float xEnd)
{
    ScanPath path = PathBelowBar(OptionId::DistToFirstLineY, xEnd);
    if (!switches.line0Forward) {
        PreScanLine(path, ScanDirection::Forward);
        device.NormalizeLineSensor(ScanDirection::Forward);
        EvaluateLine0(ScanDirection::Forward, "Line 0 fwd");
        CheckLine0(ScanDirection::Forward, "Fwd");
        path = PathAlong(currentLines.forward, kScanStartXMm, xEnd);
    }

    PreScanLine(path, ScanDirection::Reverse);
    Logger::Instance().Log(LogfileType::NrmPixData, "%chip id: \t", device.GetChipIdText(), "\n");
    device.NormalizeLineSensor(ScanDirection::Reverse);
    EvaluateLine0(ScanDirection::Reverse, "Line 0 rew");
    CheckLine0(ScanDirection::Reverse, "Rev");
    if (!IsChartType(ChartType::BarcodeChartinfo))
        CheckMarkDistance();
    CheckWayToRow0();
    AdoptLine0();
}

// The path runs from left to right in either direction, and it is the line sensor that follows it.
void Gridhawk::PreScanLine(const ScanPath& path, ScanDirection direction)
{
    const auto& [left, right] = path;
    if (direction == ScanDirection::Forward) {
        MoveTo(left.x, left.y);
        device.DarkCalibration();
        device.WhiteCalibration(CalibrationMode::BeforePair);
        ScanToXyPos(right.x, right.y, direction);
    } else {
        MoveTo(right.x, right.y);
        ScanToXyPos(left.x, left.y, direction);
        MoveTo(left.x, left.y);
        device.WhiteCalibration(CalibrationMode::AfterPair);
    }
}

Gridhawk::ScanPath Gridhawk::PathBelowBar(OptionId distance, float xEnd) const
{
    return PathAlong(referenceLines.forward, kScanStartXMm, xEnd, Length(distance) * row0Factor);
}

void Gridhawk::CheckLine0(ScanDirection direction, std::string_view suffix) const
{
    const Chart::MarkLine& line = currentLines.Of(direction);
    CheckLimitAround(line.Width(), Length(OptionId::MarkerDistance), tolerances.markerDistanceMm,
                     Concat("alignment markerDistance", suffix), ErrorCode::OutOfLimit);
    CheckLimitAround(line.Slope(), 0.0f, skewLimit, Concat("alignment skew", suffix), ErrorCode::OutOfLimit);
}

// The patches are placed by the marks' distance as measured over that defined. That is right for a print that
// is scaled as a whole, and wrong where only the definition's distance is off: the last patch then moves by
// the whole difference, and its spot reaches the neighbour. So the marks may differ from their definition
// only by what keeps the spot on the last patch, or for a scaled print from where its scale puts them.
void Gridhawk::CheckMarkDistance() const
{
    const float defined = Length(OptionId::MarkerDistance);
    const float width = Length(OptionId::PatchSizeX);
    const float toLastPatch = static_cast<float>(options->GetInt(OptionId::NumberOfColumns) - 1) * width +
                              Length(OptionId::DistToFirstField);
    float allowed = kLastPatchMoveReadAsPrintedMm * defined / toLastPatch;
    const float scale = PrintScale();
    if (scale != 1.0f)
        allowed += kBarLengthUncertaintyMm * defined / Length(OptionId::LargeBarSizeX);
    CheckLimit("alignment markerDistanceRev", currentLines.reverse.Length(), defined * scale - allowed,
               defined * scale + allowed, ErrorCode::OutOfLimit, Concat("defined: ", defined, "\n"));
}

// The scale of a print that is scaled as a whole, else 1. A print counts as scaled where its bar is off its
// definition by more than the bar is measured to, the way from the bar to row 0 bears that out within what
// the feed may add, and its marks lie nearer where that scale puts them than where the definition does. A
// chart that describes itself has no bar of a defined length.
float Gridhawk::PrintScale() const
{
    if (IsChartType(ChartType::BarcodeChartinfo))
        return 1.0f;
    const float barLength = referenceLines.forward.Length();
    const float definedBar = Length(OptionId::LargeBarSizeX);
    const float barScale = barLength / definedBar;
    const float marks = currentLines.reverse.Length();
    const float definedMarks = Length(OptionId::MarkerDistance);
    const bool scaled = std::abs(barLength - definedBar) > kBarLengthUncertaintyMm &&
                        std::abs(WayToRow0Ratio() / barScale - 1) <= kFeedUncertainty &&
                        std::abs(marks - definedMarks * barScale) < std::abs(marks - definedMarks);
    return scaled ? barScale : 1.0f;
}

// The feed is measured from the bar to row 0, and then carried down the chart. A first row defined further or
// nearer than printed would pass for a feed that much longer or shorter, and the mark search takes the marks
// that lie nearest: rows a whole row or more off, each handed out under another's number. So the way to row
// 0, as found over that defined, may differ from the print's scale only by what the feed and its measurement
// allow.
void Gridhawk::CheckWayToRow0() const
{
    const float defined = Length(OptionId::DistToFirstLineY);
    const float nominal = defined * PrintScale();
    CheckLimit("alignment distToFirstLine", WayToRow0Ratio() * defined, nominal * (1 - kFeedUncertainty),
               nominal * (1 + kFeedUncertainty), ErrorCode::OutOfLimit,
               Concat("the way to row 0 not as defined: DistToFirstLineY ", defined, "\n"));
}

// The pre-scan steers the line sensor onto row 0's marks, and the spot lies beside it by the spectrometer's
// offset across the row, and by as much as the row rises or falls over its offset along the row. Where the
// spot then reaches beyond row 0, into the row below or the paper above, its samples do not show row 0's
// edges alone, and row 0 is judged by the first pair's scan, which puts the spot on it.
bool Gridhawk::SpotStaysOnRow0() const
{
    const LowLevel::PositionMm spot = Calibration().SpmOffset;
    const float aside = std::abs(spot.y) + std::abs(currentLines.reverse.Slope() * spot.x);
    return aside + kSpotRadiusMm <= Length(OptionId::PatchSizeY) / 2;
}

// Found over defined, as a feed ratio: motor millimetres per millimetre of the definition.
float Gridhawk::WayToRow0Ratio() const
{
    const auto [left, right] = FeedRatiosAtMarks(ScanDirection::Reverse, Length(OptionId::DistToFirstLineY));
    return (left + right) / 2;
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
