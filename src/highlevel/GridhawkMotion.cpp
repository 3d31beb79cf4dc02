// The moves and scans of which every flow is made. Each keeps the remembered y up to date.
#include "highlevel/Gridhawk.h"

#include "chart/MarkOffsetSetting.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::CalibrationMode;

constexpr float kNoYGivenMm = 0.01f;

// The head's y that puts the spectrometer's spot on the given y.
float HeadY(float spotY)
{
    return spotY - Chart::MarkOffsetSetting::GetInstance().offsetMm;
}

}  // namespace

// A move whose reply is lost has mostly been carried out, and a re-initialisation would wipe the count that
// tells. An instrument that cannot be asked has carried it out if it was sent.
void Gridhawk::MoveTo(float x, float y)
{
    const std::size_t sent = device.MovesAndScansSent();
    try {
        device.MoveAbsXyMm(x, y);
    } catch (...) {
        if (const std::optional<float> counted = RereadCountAfterFailure())
            RememberY(*counted);
        else if (device.MovesAndScansSent() != sent)
            RememberY(y);
        throw;
    }
    RememberY(y);
}

// Until the scan is known to have ended, the sheet is where it would have stopped, give or take the margin.
// A scan that was never sent has not moved it.
void Gridhawk::ScanToXyPos(float x, float y, ScanDirection direction, float yIfInterrupted)
{
    const float guess = std::abs(yIfInterrupted) < kNoYGivenMm ? y : yIfInterrupted;
    const float startY = rememberedY;
    const float startMarginMm = rememberedYMarginMm;
    const std::size_t sent = device.MovesAndScansSent();
    RememberY(guess, std::max(std::abs(guess - rememberedY), std::abs(guess - y)));
    try {
        device.ScanToXyPos(x, y, direction);
    } catch (...) {
        if (device.MovesAndScansSent() == sent)
            RememberY(startY, startMarginMm);
        throw;
    }

    const LowLevel::ScanHeader& scan = device.GetScanHeader();
    RememberY(direction == ScanDirection::Forward ? scan.fwdPosY2 : scan.revPosY2);
}

void Gridhawk::DeclareY(float y)
{
    device.SetYPosMm(y);
    RememberY(y);
}

void Gridhawk::RememberDeviceY()
{
    RememberY(device.GetXYPosMm().y);
}

void Gridhawk::RememberY(float y, float marginMm)
{
    rememberedY = y;
    rememberedYMarginMm = marginMm;
}

void Gridhawk::MoveToTile()
{
    MoveTo(kScanStartXMm, device.GetXYPosMm().y);
}

void Gridhawk::MoveSpotTo(PositionMm place)
{
    MoveTo(place.x, HeadY(place.y));
}

void Gridhawk::ScanSpotAlong(const ScanPath& path, ScanDirection direction)
{
    ScanToXyPos(path.end.x, HeadY(path.end.y), direction, HeadY((path.start.y + path.end.y) / 2));
}

// A pair of scans leaves from the white tile and comes back to it, so that a reference is taken at either
// end.
void Gridhawk::ScanForward(const ScanPath& path, std::chrono::milliseconds lampSettling)
{
    MoveSpotTo(path.start);
    device.DarkCalibration();
    if (lampSettling.count() > 0)
        Platform::Sleep(lampSettling);
    device.WhiteCalibration(CalibrationMode::BeforePair);
    ScanSpotAlong(path, ScanDirection::Forward);
    device.NormalizeLineSensor(ScanDirection::Forward);
}

void Gridhawk::ScanReverse(const ScanPath& path)
{
    MoveSpotTo(path.start);
    ScanSpotAlong(path, ScanDirection::Reverse);
    MoveSpotTo(path.end);
    device.WhiteCalibration(CalibrationMode::AfterPair);
    device.NormalizeLineSensor(ScanDirection::Reverse);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
