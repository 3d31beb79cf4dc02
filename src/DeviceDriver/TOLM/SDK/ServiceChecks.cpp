// The service procedures that need no sheet: identity, calibration data, lamps and motors.
#include "DeviceDriver/TOLM/SDK/ServiceProcedures.h"

#include "common/Exceptions.h"
#include "common/Text.h"
#include "lowlevel/CScanner.h"
#include "lowlevel/calibration/FlashImage.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

using namespace LowLevel;

// How much brighter than in the dark a sensor's brightest value must be.
constexpr float kMinLineSensorLampRatio = 5.0f;
constexpr float kMinSpectrometerLampRatio = 2.0f;
constexpr int kMinUvLampCounts = 100;

// A move from home that carries the line sensor on to another shade, and the change that proves it.
constexpr int kTrialMoveMicrosteps = 51;
constexpr int kMinLitDiodeValue = 20;
constexpr float kMinChangeRatio = 2.0f;

std::string ReadIdentity()
{
    CScannerBase device;
    device.Connect();
    return device.GetId();
}

// One record of a short scan without motion, late enough for the lamp to have settled.
ScanRecord SampleAtRest(CScanner& device)
{
    constexpr int kSampleCount = 10;
    constexpr int kSettledSample = 7;
    std::array<ScanRecord, kSampleCount> records{};
    device.Scan(kSampleCount, 0, 0, records);
    return records[kSettledSample];
}

int BrightestDiode(const ScanRecord& record)
{
    return std::ranges::max(record.lineSensorRaw);
}

int BrightestPixel(const ScanRecord& record)
{
    return std::ranges::max(record.rawPixels);
}

// Any light exceeds a reference of 0; no light exceeds none.
bool ExceedsRatio(int value, int reference, float ratio)
{
    return static_cast<float>(value) > ratio * static_cast<float>(reference);
}

void CheckUvLed(CScanner& device, const ScanRecord& dark)
{
    device.SetLedOn(LightSource::Uv, 0);
    const ScanRecord lit = SampleAtRest(device);
    device.SetLedOn(LightSource::Off, 0);
    if (BrightestPixel(lit) - BrightestPixel(dark) < kMinUvLampCounts)
        throw TOLMException(ErrorCode::UvLedDefect, "UV LED not working");
}

// Judges by the picture of the line sensor, not by the motor's counters.
bool IsCarriageSeenToMove(CScanner& device)
{
    device.SwitchLight(true);
    const ScanRecord before = SampleAtRest(device);
    device.MoveAbsXy(kTrialMoveMicrosteps, 0);
    const ScanRecord after = SampleAtRest(device);
    device.Park();

    for (int diode = 0; diode < kDiodeCount; ++diode) {
        const auto [darker, brighter] = std::minmax(before.lineSensorRaw[diode], after.lineSensorRaw[diode]);
        if (darker > kMinLitDiodeValue && ExceedsRatio(brighter, darker, kMinChangeRatio))
            return true;
    }
    return false;
}

}  // namespace

bool ServiceProbe()
{
    return CScannerBase().ProbeDevice();
}

bool ServiceCheckIdentity()
{
    return !ReadIdentity().empty();
}

// GetId refuses a line without its fixed prefix, so there is always a word.
std::string ServiceIdentityToken()
{
    return SplitAtBlanks(ReadIdentity()).back();
}

void ServiceLoadCalibration(ServiceResults& results)
{
    CScannerBase device;
    device.Connect();
    FlashImage(device).LoadCalibData(results.serviceCalibration);
}

void CheckLeds(ServiceResults& results)
{
    CScanner device;
    device.Connect();
    device.GetId();
    device.SetupScan(device.GetScanSettings());
    const ScanRecord lit = SampleAtRest(device);
    device.SetLedOn(LightSource::Off, 0);
    const ScanRecord dark = SampleAtRest(device);

    // When only one sensor sees the lamp, the other sensor is at fault.
    results.lineSensorLampOk =
        ExceedsRatio(BrightestDiode(lit), BrightestDiode(dark), kMinLineSensorLampRatio);
    results.spectrometerLampOk =
        ExceedsRatio(BrightestPixel(lit), BrightestPixel(dark), kMinSpectrometerLampRatio);
    if (!results.lineSensorLampOk && !results.spectrometerLampOk)
        throw TOLMException(ErrorCode::NormalLedDefect, "Normal LED not working");

    if (results.serviceCalibration.Has(OptionBit::UvLamp)) {
        CheckUvLed(device, dark);
        results.spectrometerLampOk = true;
    }
}

void CheckMotors(ServiceResults& results)
{
    CScanner device;
    device.Connect();
    device.GetId();  // the home search and the status lamp depend on the firmware
    device.SetupScan(device.GetScanSettings());
    try {
        device.SetMotPwr(MotorPower::On);
        device.SearchHome();
        results.motorsOk = true;
        device.Park();
    } catch (...) {
        // A home search also fails with sound motors, when the home sensor is at fault.
        if (!IsCarriageSeenToMove(device))
            throw;
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
