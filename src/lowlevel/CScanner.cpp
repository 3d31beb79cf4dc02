// The device object's state: its defaults, its buffers and its clock.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "platform/Clock.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

CScanner::CScanner() : startTime(Platform::Now()), samples(kMaxSamples), rawRecords(kMaxSamples)
{
    SetDefaultSettings();
}

void CScanner::SetDefaultSettings()
{
    // The timing describes what the instrument was last sent, so it stays.
    ScanSettings defaults = kDefaultScanSettings;
    defaults.samplePeriod = scanSettings.samplePeriod;
    defaults.sampleRate = scanSettings.sampleRate;
    scanSettings = defaults;

    GetCalibrationRecord().SpmOffset = kDefaultSpmOffset;
    GetCalibrationRecord().MotorParam = kDefaultMotorParam;
}

void CScanner::SetDefaults()
{
    SetDefaultSettings();
    engine.SetDefaults();
}

SettingsAndCalibration CScanner::GetSettingsAndCalibration() const
{
    return {GetCalibrationRecord(), scanSettings};
}

const SampleRecord& CScanner::GetSampleRecord(int sample) const
{
    if (!IsWithin(sample, 0, kMaxSamples - 1))
        throw TOLMException(ErrorCode::Inner, "GetSampleRecord: invalid sample");
    return samples[sample];
}

SampleRecord& CScanner::GetSampleRecord(int sample)
{
    return const_cast<SampleRecord&>(std::as_const(*this).GetSampleRecord(sample));
}

std::span<SampleRecord> CScanner::GetSamples()
{
    return Select(std::span(samples), header, ScanPart::Both);
}

std::span<const SampleRecord> CScanner::GetSamples() const
{
    return Select(std::span(samples), header, ScanPart::Both);
}

std::span<SampleRecord> CScanner::GetSamples(ScanDirection direction)
{
    return Select(std::span(samples), header, PartOf(direction));
}

std::span<const SampleRecord> CScanner::GetSamples(ScanDirection direction) const
{
    return Select(std::span(samples), header, PartOf(direction));
}

std::int64_t CScanner::GetElapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Platform::Now() - startTime).count();
}

float CScanner::ElapsedSeconds() const
{
    return static_cast<float>(GetElapsedMs()) / 1000;
}

void CScanner::FailWithRedLamp(ErrorCode code, const std::string& text)
{
    SetStatusLed(StatusLed::Red);
    throw TOLMException(code, text);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
