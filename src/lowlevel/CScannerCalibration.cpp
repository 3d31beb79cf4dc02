// The calibrations on the white tile: darkness, lamp current, integration time, white and the UV lamp.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cstdlib>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr int kReferenceSamples = 8;

constexpr int kLedPasses = 5;
constexpr int kHighestLedCurrent = 218;
constexpr int kFaintestPeakCounts = 5'000;
constexpr float kHighestPeakShare = 1.2f;  // of the level aimed at

// The lamp's light grows in proportion to current * slope + base.
constexpr float kLedSlope = 1.12f;
constexpr float kLedBase = 105;

constexpr int kLineSensorPasses = 6;
constexpr int kLongestIntegrationTime = 12;
constexpr int kLineTargetLevel = 150;
constexpr int kLineLevelTolerance = 10;
constexpr int kLowestLineLevel = 50;
constexpr int kHighestLineLevel = 254;

// Scales the lamp's light by the ratio of wanted to measured counts and solves the line for the
// current. Current 100 gives a light of 217; for 30000 counts wanted and 40000 measured it becomes
// 162.75, which is current 51. The peak must not be zero.
std::uint8_t LedCurrentFor(std::uint8_t current, float targetCounts, float peakCounts)
{
    const float light = (current * kLedSlope + kLedBase) * targetCounts / peakCounts;
    // A target below the light at current 0 would give a negative result. The clamp also keeps the
    // value within a byte.
    return static_cast<std::uint8_t>(
        std::clamp(Truncate((light - kLedBase) / kLedSlope), 0, kHighestLedCurrent));
}

}  // namespace

// Into a buffer of their own, because a calibration may follow a scan that is not yet normalised.
std::vector<ScanRecord> CScanner::TakeSamples(int count)
{
    std::vector<ScanRecord> records = MeasureStaticRecords(count);
    // Fixes the length at the number asked for, on which the callers rely when they take the front
    // record.
    records.resize(count);
    return records;
}

void CScanner::DarkCalibration()
{
    WrapFailure(ErrorCode::Calibration, "Dark calibration failed \r\n", [&] {
        // The light must be off before the samples are taken, as they define zero for both the
        // spectra and the line sensor.
        SwitchLight(false);
        const std::vector<ScanRecord> records = TakeSamples(kReferenceSamples);
        engine.ComputeDarkReference(records);
        lineSensorReference.ComputeDarkOffsets(records);
        // Otherwise the light stays off, and the calibrations that need it switch it on
        // themselves.
        if (scanSettings.keepLightOn)
            SwitchLight(true);
    });
}

void CScanner::AdjustLedCurrent()
{
    WrapFailure(ErrorCode::Calibration, "adjust LED current failed \r\n", [&] {
        SwitchLight(true);
        // Each pass measures with the present current and then corrects it, so the correction of
        // the last pass is not measured here.
        for (int pass = 1; pass <= kLedPasses; ++pass) {
            const ScanRecord record = TakeSamples(1).front();
            const float base = record.rawPixels[SpectralEngine::kUnlitPixel];
            const float peak = std::ranges::max(record.rawPixels);
            // Both target and peak are taken above the unlit pixel. With a useful maximum of 50000
            // and a base of 1000 the target is 49000, and the last pass tolerates a peak up to
            // 59800.
            const float target = static_cast<float>(GetCalibrationRecord().maxUsefulADCvalue) - base;
            // This also keeps the divisor in LedCurrentFor well away from zero.
            if (peak - base < kFaintestPeakCounts)
                FailWithRedLamp(ErrorCode::Calibration, "white calib: not enough light \r\n");

            scanSettings.normalLedCurrent = LedCurrentFor(scanSettings.normalLedCurrent, target, peak - base);
            SetupScan(GetScanSettings());

            if (pass == kLedPasses && peak > target * kHighestPeakShare + base)
                FailWithRedLamp(ErrorCode::Calibration, "too much light \r\n");
        }
    });
}

void CScanner::AdjustLineSensor()
{
    WrapFailure(ErrorCode::LineSensor, "adjust line sensor failed \r\n", [&] {
        int level = 0;
        for (int pass = 0; pass < kLineSensorPasses; ++pass) {
            level = std::ranges::max(TakeSamples(1).front().lineSensorRaw);

            int time = scanSettings.integrationTime;
            // Levels from 140 to 160 leave the time alone. Outside them it moves by one step per
            // pass, so six passes change it by six steps at most.
            if (std::abs(kLineTargetLevel - level) > kLineLevelTolerance)
                time += level < kLineTargetLevel ? 1 : -1;
            scanSettings.integrationTime = std::clamp(time, 0, kLongestIntegrationTime);
            SetupScan(GetScanSettings());
        }
        // The level is that of the last measurement, before the last change of the time. The range
        // is much wider than the one aimed at: 50 and 254 pass, 255 does not.
        if (!IsWithin(level, kLowestLineLevel, kHighestLineLevel))
            FailWithRedLamp(ErrorCode::LineSensor, "line sensor error \r\n");
    });
}

void CScanner::WhiteCalibration(CalibrationMode mode, bool keepLineSensorGains)
{
    WrapFailure(ErrorCode::Calibration, "white calibration failed \r\n", [&] {
        SwitchLight(true);
        const std::vector<ScanRecord> records = TakeSamples(kReferenceSamples);
        // An unexpected mode throws here, before the white reference is replaced.
        RecordCalibrationTime(mode, "unexpected mode WhiteCalibration");
        if (!scanSettings.keepLightOn)
            SwitchLight(false);

        engine.ComputeWhiteReference(records, mode);
        // With the flag set, the line sensor keeps its earlier gains while the white reference of
        // the spectra is renewed.
        if (!keepLineSensorGains)
            lineSensorReference.ComputeWhiteGains(records);
    });
}

// Does not choose the lamp: the caller has to switch to the UV source first and back afterwards.
void CScanner::UvLedCalibration(CalibrationMode mode)
{
    WrapFailure(ErrorCode::Calibration, "UV LED power calibration failed \r\n", [&] {
        const std::vector<ScanRecord> records = TakeSamples(kReferenceSamples);
        RecordCalibrationTime(mode, "unexpected mode UV LED Calibration");
        engine.ComputeUvLedPower(records, mode);
    });
}

void CScanner::ResetWhiteReferences()
{
    engine.ResetStaticWhiteFactors();
    lineSensorReference.ResetGains();
}

void CScanner::RecordCalibrationTime(CalibrationMode mode, const char* unexpectedModeText)
{
    switch (mode) {
    case CalibrationMode::BeforePair:
        header.calibTime1 = ElapsedSeconds();
        // Cleared so that the end time of an earlier pair is not combined with the new start time.
        header.calibTime2 = 0;
        return;
    case CalibrationMode::AfterPair:
        header.calibTime2 = ElapsedSeconds();
        return;
    case CalibrationMode::Static:
        return;
    }
    // Reached only by a value that is none of the enumerators above.
    throw TOLMException(ErrorCode::Inner, unexpectedModeText);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
