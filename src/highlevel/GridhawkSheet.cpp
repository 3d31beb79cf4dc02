// Waiting for a sheet, drawing it in and giving it back.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"
#include "lowlevel/SheetPath.h"
#include "platform/Clock.h"

#include <cmath>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::MotorPower;

constexpr float kSheetMovedMm = 0.1f;
constexpr float kReturnYMm = -25.0f;  // just clear of the rollers
constexpr int kMoveHomeRecoveries = 3;

// In endless mode the sheet stays in, and goes back to a place above its start bar.
constexpr float kEndlessRewindMm = 40.0f;
constexpr float kEndlessHomeYMm = 10.0f;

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
    stripSinceWait = false;
    return device.DetectPaper();
}

void Gridhawk::PrepareForSheet(float paperX)
{
    preScanned = false;  // whatever lies in the instrument afterwards has not been located
    Reinitialise();
    // A sheet that a failure could not return, since the instrument was out of reach, is returned now: from
    // where the sensor looks it may have run beyond the line sensor's sight, still held by the rollers. The
    // note lasts until the sheet is out, should this fail too.
    if (sheetLeftBehind) {
        DeclareY(std::max(rememberedY, 0.0f));
        ReturnSheet(LowLevel::kEjectYMm);
    }
    DeclareY(IsEndless() ? std::max(rememberedY, 0.0f) : 0.0f);
    MoveTo(paperX, rememberedY);

    if (!IsEndless()) {
        if (device.DetectPaper())
            MoveTo(0.0f, LowLevel::kEjectYMm);
        DeclareY(0.0f);
        keptInEndlessMode = false;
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
// error, which grows with every row, and a chart's rows need not all be rows of patches.
void Gridhawk::KeepWindBackPlace()
{
    windBackY = currentLines.reverse.YAt(kScanStartXMm) - kEndlessRewindMm * FeedRatioBelowBarMiddle();
}

// A chart that fails before its first row goes back to where it started, wherever the pre-scan has left the
// head: a row before row 0 has no place on the sheet.
float Gridhawk::GetHomeY() const
{
    return currentRow == 0 ? chartStartY : windBackY;
}

// Before row 0 the sheet goes back to where the chart started, which may lie anywhere down a sheet that was
// already in. It keeps the count that it had there, from which the next pre-scan finds its bar again.
float Gridhawk::HomeY() const
{
    if (!IsEndless())
        return 0.0f;
    return currentRow == 0 ? chartStartY : kEndlessHomeYMm;
}

void Gridhawk::ReturnSheet(float yOutside)
{
    device.SetMotPwr(MotorPower::On);
    const float target = IsEndless() ? GetHomeY() : keptInEndlessMode ? LowLevel::kEjectYMm : yOutside;
    MoveTo(0.0f, target);
    DeclareY(HomeY());
    keptInEndlessMode = IsEndless();
    sheetLeftBehind = false;
}

void Gridhawk::MoveHome(bool reportFailure)
{
    preScanned = headAtPaperX = false;
    if (switches.AnySimulation())
        return;

    // A sheet that is home already stays: a failed row is cleaned up twice, and in endless mode a second
    // return would wind the sheet out of the rollers.
    const bool parked = BestEffort([&] {
        if (std::abs(rememberedY - HomeY()) > kSheetMovedMm)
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
            if (rememberedY > kSheetMovedMm)
                DeclareY(rememberedY);
            // A sheet that is home is not wound back again: its place above row 0 was one in the chart's
            // count, which the declaration of home has replaced.
            if (!IsEndless() || std::abs(rememberedY - HomeY()) > kSheetMovedMm)
                ReturnSheet(LowLevel::kEjectYMm);
            device.Park();
            return;
        } catch (...) {
            if (attempt < kMoveHomeRecoveries)
                continue;
            sheetLeftBehind = std::abs(rememberedY - HomeY()) > kSheetMovedMm;
            if (reportFailure)
                throw;
        }
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
