/*
 * Fills a scan copy from the device object: Load takes the header values of one direction, has
 * them checked on request, then copies the samples and tallies them. The tally keeps adding up
 * over further loads until ResetAllButSamples zeroes it, and LogHistogram writes it out as one
 * row. The free functions guard the device pointer and turn image points into machine positions.
 */
#include "chart/ScanCopy.h"

#include "chart/ArgumentChecks.h"
#include "common/Logger.h"
#include "common/Numeric.h"
#include "lowlevel/CScanner.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constexpr float kLowestSamplingDistanceMm = -0.001f;
constexpr float kHighestSamplingDistanceMm = 1000.0f;
constexpr float kHistogramBinsPerUnit = 10.0f;

ScanFields FieldsOf(const LowLevel::ScanHeader& header, ScanDirection direction)
{
    if (direction == ScanDirection::Forward)
        return {.sampleCount = header.samplesFwd,
                .calibrationTime = static_cast<double>(header.calibTime1),
                .start = {header.fwdPosX1, header.fwdPosY1},
                .end = {header.fwdPosX2, header.fwdPosY2},
                .rampDistance = header.fwdRampUpDnDist,
                .samplingDistance = header.fwdSamplingDist};
    return {.sampleCount = header.samplesRev,
            .calibrationTime = static_cast<double>(header.calibTime2),
            .start = {header.revPosX1, header.revPosY1},
            .end = {header.revPosX2, header.revPosY2},
            .rampDistance = header.revRampUpDnDist,
            .samplingDistance = header.revSamplingDist};
}

}  // namespace

void ScanCopy::Load(const CScanner& scanner, ScanDirection direction, SamplingCheck check)
{
    // Only the header part is replaced, so levels and histogram outlast a load. A check that
    // throws leaves the new header values beside the old samples.
    static_cast<ScanFields&>(*this) = FieldsOf(scanner.GetScanHeader(), direction);
    if (check == SamplingCheck::Run)
        CheckScanSampling(*this);

    const auto records = scanner.GetSamples(ForwardOrReverse(direction));
    samples.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        samples[i].lineSensor = records[i].lineSensor;
        samples[i].position = {records[i].posX, records[i].posY};
        // Resizing keeps existing elements, so flags set during an earlier scan have to be wiped
        // here.
        samples[i].flags = {};
        // A value of 0.57 goes to bin 5; 2.5 would be bin 25 and lands in the last, 19, and
        // negative values land in bin 0.
        for (const float value : records[i].lineSensor)
            ++histogram[std::clamp(Truncate(value * kHistogramBinsPerUnit), 0, kHistogramBins - 1)];
    }
}

void ScanCopy::LogHistogram(std::string_view title) const
{
    Logger& logger = Logger::Instance();
    if (!logger.IsEnabled(LogfileType::Histogramm))
        return;
    std::string row = Concat('\n', title);
    for (const int count : histogram)
        row += Concat('\t', count);
    logger.Write(LogfileType::Histogramm, row);
}

void ScanCopy::ResetAllButSamples()
{
    ClearScanFields();
    // The base levels go too, so no retry scales from those of the previous scan.
    SetLevels({});
    histogram = {};
}

void CheckScanSampling(const ScanFields& scan)
{
    ArgumentChecks()
        .Expect(IsWithin(scan.sampleCount, 1, LowLevel::kMaxSamples), ErrorCode::UnexpectedSample,
                "unexpected number of samples (", scan.sampleCount, ")")
        .Expect(IsWithin(scan.samplingDistance, kLowestSamplingDistanceMm, kHighestSamplingDistanceMm),
                ErrorCode::UnexpectedSamplingDistance, "unexpected sampling distance (",
                scan.samplingDistance, ")")
        .ThrowIfFailed();
}

const CScanner& RequireScanner(const CScanner* scanner)
{
    Require(scanner != nullptr, ErrorCode::MissingScanner, "CScanner* == NULL !");
    return *scanner;
}

// With an offset of 200, sample 3.5 asks for record 203.5, while sample -0.4 is raised to 0 and
// asks for 200.
PositionMm MachinePosition(const CScanner& scanner, GridPoint point, int sampleOffset)
{
    // Before the first sample lies no record at all, or the last one of another scan. The line sensor's
    // positions do not depend on the direction.
    return scanner.GetMachinePosition(static_cast<float>(sampleOffset) + std::max(point.sample, 0.0f),
                                      point.diode, ScanDirection::Forward, LowLevel::Sensor::Line);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
