// Waiting for a sheet, drawing it in and giving it back.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"
#include "lowlevel/SheetPath.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::MotorPower;

constexpr float kReturnYMm = -25.0f;  // just clear of the rollers
constexpr int kMoveHomeRecoveries = 3;

// In endless mode the sheet stays in, and goes back to a place above its start bar: this far above row 0, but
// never so far down that the scan across the bar would begin less than this above the bar's upper edge.
constexpr float kEndlessRewindMm = 40.0f;
constexpr float kBarClearanceMm = 3.0f;

// A sheet is gripped by a longer move, and its scan begins close to its edge.
constexpr float kGripYMm = 10.0f;
constexpr float kFirstScanYMm = 3.0f;
constexpr std::chrono::milliseconds kSheetSettling{500};

constexpr float kAtPaperXMm = 1.0f;
constexpr float kUnknownChartWidthMm = 50.0f;  // until the barcode has been read

// Stretches of x at which the line sensor cannot tell the backing from a sheet.
struct BlindZone {
    float fromMm;
    float toMm;

    float Avoid(float x) const { return x > fromMm && x < toMm ? fromMm : x; }
};

constexpr BlindZone kWideDeviceZone{118.7f, 138.7f};
constexpr BlindZone kPaperDetectionZones[] = {{40.0f, 60.0f}, {90.0f, 110.0f}};

}  // namespace

bool Gridhawk::IsChartInserted()
{
    if (switches.AnySimulation())
        return true;

    StoreDeviceWidth();
    if (IsChartType(ChartType::BarcodeChartinfo))
        options->Set(OptionId::ChartSizeX, kUnknownChartWidthMm);

    const float paperX = PaperDetectionX();
    headAtPaperX = false;
    BestEffort([&] { headAtPaperX = std::abs(device.GetXYPosMm().x - paperX) < kAtPaperXMm; });
    if (!headAtPaperX)
        PrepareForSheet(paperX);
    sheet.Looked();
    return keptSheetIn || device.DetectPaper();
}

void Gridhawk::PrepareForSheet(float paperX)
{
    // Whatever lies in the instrument afterwards has not been located. A sheet that has been pre-scanned is
    // still in, even where a row or the bar under the line sensor looks like the backing.
    const bool preScannedSheetIn = std::exchange(preScanned, false);
    Reinitialise();
    // A sheet that a failure could not return, since the instrument was out of reach, is returned now: from
    // where the sensor looks it may have run beyond the line sensor's sight, still held by the rollers. The
    // note lasts until the sheet is out, should this fail too.
    if (sheet.IsLeftBehind()) {
        DeclareY(std::max(rememberedY, 0.0f));
        ReturnSheet(LowLevel::kEjectYMm);
    }
    const bool keep = sheet.IsKeptByTheWait(IsEndless());
    keptSheetIn = keep && preScannedSheetIn;
    DeclareY(keep ? std::max(rememberedY, 0.0f) : 0.0f);
    MoveTo(paperX, rememberedY);

    if (!keep) {
        if (preScannedSheetIn || device.DetectPaper())
            MoveTo(0.0f, LowLevel::kEjectYMm);
        DeclareY(0.0f);
        sheet.Cleared();
        MoveTo(paperX, 0.0f);
    }
    device.SetMotPwr(MotorPower::Off);
    headAtPaperX = true;
}

float Gridhawk::ChartCentreX() const
{
    const float x = Length(OptionId::ChartSizeX) * 0.5f + LowLevel::kSheetEdgeXMm + Calibration().SpmOffset.x;
    return wideDevice ? kWideDeviceZone.Avoid(x) : x;
}

float Gridhawk::PaperDetectionX() const
{
    float x = std::max(ChartCentreX(), CScanner::kNearestPaperXMm);
    for (const BlindZone& zone : kPaperDetectionZones)
        x = zone.Avoid(x);
    return x;
}

// In endless mode the sheet is not taken back to its edge, so a repeated scan across the bar starts where
// the grip move left the first one: from where the last scan ended, it would have no length.
void Gridhawk::DrawSheetIn(float x, bool grip, bool backToEdge)
{
    if (grip)
        device.SwitchLight(true);
    if (grip || !backToEdge)
        MoveTo(x, kGripYMm);
    if (backToEdge)
        MoveTo(x, kFirstScanYMm);
    Platform::Sleep(kSheetSettling);
}

// The pre-scan has left the reverse line on row 0. The count of the rows below it would carry the feed's
// error, which grows with every row, and a chart's rows need not all be rows of patches. Where row 0 lies
// further below the bar than that, the bar sets the place, so that the next pre-scan finds it again: the
// scan across it may lie anywhere along a bar that is skewed.
void Gridhawk::KeepWindBackPlace()
{
    const float feedRatio = FeedRatioBelowBarMiddle();
    const float aboveRow0 = currentLines.reverse.YAt(kScanStartXMm) - kEndlessRewindMm * feedRatio;
    const Chart::MarkLine& bar = referenceLines.reverse;
    const float aboveBar =
        std::min(bar.leftY, bar.rightY) - (Length(OptionId::LargeBarSizeY) / 2 + kBarClearanceMm) * feedRatio;
    sheet.Row0Found(std::min(aboveRow0, aboveBar));
}

void Gridhawk::ReturnSheet(float yOutside)
{
    device.SetMotPwr(MotorPower::On);
    MoveTo(0.0f, sheet.ReturnTarget(IsEndless(), yOutside));
    DeclareY(sheet.HomeCount(IsEndless()));
    sheet.Returned(IsEndless());
}

void Gridhawk::MoveHome(bool reportFailure)
{
    preScanned = headAtPaperX = false;
    if (switches.AnySimulation())
        return;

    const bool parked = BestEffort([&] {
        if (!IsSheetHome())
            ReturnSheet(kReturnYMm);
        device.Park();
    });
    if (parked)
        return;

    for (int attempt = 1; attempt <= kMoveHomeRecoveries; ++attempt) {
        try {
            Logger::Instance().Write(LogfileType::Trace,
                                     "Move Home nachdem InitShort aufgerufen worden ist !");
            Reinitialise();
            if (rememberedY > SheetState::kSheetMovedMm)
                DeclareY(rememberedY);
            // Outside endless mode the count may have gone with the failure, so the sheet is sent out.
            if (!IsEndless() || !IsSheetHome())
                ReturnSheet(LowLevel::kEjectYMm);
            device.Park();
            return;
        } catch (...) {
            if (attempt < kMoveHomeRecoveries)
                continue;
            sheet.LeftBehindUnlessHome(rememberedY, IsEndless());
            if (reportFailure)
                throw;
        }
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
