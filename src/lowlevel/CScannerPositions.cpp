// Where each sample of the last scan was taken, and which samples lie at a place.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// At its steady speed the head takes about nine microsteps from sample to sample.
constexpr int kFewestStepsPerSample = 6;
constexpr int kMostStepsPerSample = 12;
constexpr int kRampSamples = 10;            // at either end, where the speed is not steady
constexpr int kShortestCheckedSteps = 100;  // less travel along X is a scan along Y

constexpr int kFirstSearchedSample = 4;
constexpr float kFarthestSampleMm = 1.0f;
constexpr float kStandstillMm = 0.01f;

constexpr float kPatchEdgeMarginMm = 2.6f;  // keeps the aperture clear of the neighbouring patch

// The counters only grow, but they may wrap around during a scan.
int StepsBetween(std::uint16_t earlier, std::uint16_t later)
{
    return static_cast<std::uint16_t>(later - earlier);
}

// The counters do not tell the direction, so it is taken from the header.
struct Course {
    PositionMm start;
    float signX;
    float signY;
};

Course CourseOf(const ScanHeader& header, ScanPart part)
{
    switch (part) {
    case ScanPart::Forward:
        return {{header.fwdPosX1, header.fwdPosY1}, 1, header.fwdPosY2 > header.fwdPosY1 ? 1.0f : -1.0f};
    case ScanPart::Reverse:
        return {{header.revPosX1, header.revPosY1}, -1, header.revPosY2 > header.revPosY1 ? 1.0f : -1.0f};
    case ScanPart::Static:
        return {{header.fwdPosX1, header.fwdPosY1}, 0, 0};
    default:
        throw TOLMException(ErrorCode::Inner, "unexpected mode NormalizeScanPosition");
    }
}

// A lost or repeated record shows as a jump or a standstill.
void CheckOrder(std::span<const ScanRecord> records)
{
    if (records.empty() ||
        StepsBetween(records.front().xSteps, records.back().xSteps) <= kShortestCheckedSteps)
        return;

    for (int i = kRampSamples; i < std::ssize(records) - kRampSamples; ++i) {
        const int steps = StepsBetween(records[i - 1].xSteps, records[i].xSteps);
        if (!IsWithin(steps, kFewestStepsPerSample, kMostStepsPerSample))
            throw TOLMException(ErrorCode::ScanTransfer, "incorrect order of scan positions \r\n");
    }
}

}  // namespace

void CScanner::NormalizeScanPosition(ScanPart part)
{
    const MotorParameters& motors = GetCalibrationRecord().MotorParam;
    const Course course = CourseOf(header, part);
    const std::span<const ScanRecord> records = Select(GetRawRecords(), header, part);
    const std::span<SampleRecord> placed = Select(std::span(samples), header, part);

    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto stepsX = static_cast<float>(StepsBetween(records.front().xSteps, records[i].xSteps));
        const auto stepsY = static_cast<float>(StepsBetween(records.front().ySteps, records[i].ySteps));
        placed[i].posX =
            (stepsX * motors.microstepXMm + motors.hysteresisXMm) * course.signX + course.start.x;
        placed[i].posY =
            (stepsY * motors.microstepYMm + motors.hysteresisYMm) * course.signY + course.start.y;
    }
    CheckOrder(records);
}

float CScanner::GetLineSensorPosition(int sample) const
{
    const std::int64_t scanned = std::int64_t{header.samplesFwd} + header.samplesRev;
    if (sample < 0 || sample >= scanned || sample >= kMaxSamples)
        throw TOLMException(ErrorCode::Inner, "GetLineSensorPosition: invalid sample");
    return samples[sample].posX;
}

float CScanner::GetSpmPosition(int sample, ScanDirection direction) const
{
    if (direction != ScanDirection::Forward && direction != ScanDirection::Reverse)
        throw TOLMException(ErrorCode::Inner, "GetSpmPosition: wrong parameter");

    // A record's spectrum belongs to the position that the next record reports.
    return GetLineSensorPosition(std::min(sample, kMaxSamples) + 1) + GetCalibrationRecord().SpmOffset.x;
}

float CScanner::GetPosition(int sample, ScanDirection direction, Sensor sensor) const
{
    return sensor == Sensor::Spectrometer ? GetSpmPosition(sample, direction) : GetLineSensorPosition(sample);
}

PositionMm CScanner::GetMachinePosition(float sample, float diode, ScanDirection direction,
                                        Sensor sensor) const
{
    const int whole = Truncate(sample);
    const float here = GetPosition(whole, direction, sensor);
    const float step = GetPosition(whole + 1, direction, sensor) - here;
    const float fromCentre = diode - kDiodeCount / 2.0f + 0.5f;

    return {std::abs(step) > kStandstillMm ? step * (sample - static_cast<float>(whole)) + here : here,
            -fromCentre * kLineSensorLengthMm / kDiodeCount + GetSampleRecord(whole).posY};
}

int CScanner::GetXSample(float x, ScanDirection direction, Sensor sensor) const
{
    const auto distance = [&](int sample) { return std::abs(GetPosition(sample, direction, sensor) - x); };

    // A walk that never reaches x ends in the failure of GetPosition.
    const auto search = [&](float sign, const char* outOfRange) {
        const auto [first, count] = ExtentOf(header, PartOf(direction), samples.size());
        int sample = first + kFirstSearchedSample;
        while (!(sign * GetPosition(sample, direction, sensor) >= sign * x))
            ++sample;
        if (distance(sample) > distance(sample - 1))
            --sample;
        if (sample >= first + count)
            throw TOLMException(ErrorCode::Inner, outOfRange);
        return sample;
    };

    int nearest = 0;
    if (direction == ScanDirection::Forward)
        nearest = search(1, "GetXSample fwd out of range");
    else if (direction == ScanDirection::Reverse)
        nearest = search(-1, "GetXSample rev out of range");

    if (!(distance(nearest) <= kFarthestSampleMm))
        throw TOLMException(ErrorCode::Inner, "GetXSample inaccurate");
    return nearest;
}

SampleRange CScanner::GetPatchSampleRange(float centre, ScanDirection direction, Sensor sensor,
                                          float size) const
{
    const float reach = (size - 2 * kPatchEdgeMarginMm) * 0.5f;
    const float ahead = direction == ScanDirection::Forward ? reach : -reach;
    return {GetXSample(centre - ahead, direction, sensor), GetXSample(centre + ahead, direction, sensor)};
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
