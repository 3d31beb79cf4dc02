/*
 * Calibrates the line sensor diode by diode and applies the result to scans. Dark records give an
 * offset and white records a gain, and each raw byte then becomes (raw - offset) * gain. The dark
 * offsets must be computed before the white gains, which are taken from the light above dark.
 */
#include "lowlevel/LineSensorReference.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr float kFullByte = 255;

// A diode with less than this share of the brightest one's light would mostly have its noise amplified.
constexpr float kDimmestShare = 0.5f;

DiodeValues MeanLine(std::span<const ScanRecord> records)
{
    // An empty span would otherwise lead to a division by zero.
    if (records.empty())
        throw TOLMException(ErrorCode::Inner, "too few samples");

    DiodeValues mean{};
    for (const ScanRecord& record : records)
        for (int diode = 0; diode < kDiodeCount; ++diode)
            mean[diode] += record.lineSensorRaw[diode];
    for (float& value : mean)
        value /= static_cast<float>(records.size());
    return mean;
}

}  // namespace

void LineSensorReference::ComputeDarkOffsets(std::span<const ScanRecord> records)
{
    // The offsets are assigned only once MeanLine has succeeded, so a failure keeps the old ones.
    WrapFailure(ErrorCode::LineSensor, "CMOS line sensor dark reference calcuation failed \r\n",
                [&] { offset = MeanLine(records); });
}

void LineSensorReference::ComputeWhiteGains(std::span<const ScanRecord> records)
{
    WrapFailure(ErrorCode::LineSensor, "CMOS line sensor white reference calculation failed \r\n", [&] {
        const DiodeValues mean = MeanLine(records);

        float brightest = 0;
        for (int diode = 0; diode < kDiodeCount; ++diode)
            brightest = std::max(brightest, records.front().lineSensorRaw[diode] - offset[diode]);

        // The floor limits the gain of dim diodes. If the brightest has 200 counts above dark, a
        // diode with 80 is divided by 100 and reads 0.8 on the white tile instead of 1.
        for (int diode = 0; diode < kDiodeCount; ++diode)
            gain[diode] = 1 / std::max(mean[diode] - offset[diode], kDimmestShare * brightest);
    });
}

// Leaves the dark offsets as they are. In a new object these are 0, so a byte of 255 gives 1.
void LineSensorReference::ResetGains()
{
    gain.fill(1 / kFullByte);
}

void LineSensorReference::NormalizeLine(std::span<const std::uint8_t, kDiodeCount> raw,
                                        DiodeValues& line) const
{
    // The result is not clamped: a byte below the dark offset gives a negative value, and one
    // brighter than the white tile can give more than 1.
    for (int diode = 0; diode < kDiodeCount; ++diode)
        line[diode] = (raw[diode] - offset[diode]) * gain[diode];
}

void NormalizeLineSensorData(const LineSensorReference& reference, std::span<const ScanRecord> records,
                             std::span<SampleRecord> samples, const ScanHeader& header, ScanPart part)
{
    WrapFailure(ErrorCode::LineSensor, "CMOS line normalization failed \r\n", [&] {
        if (!IsWithin(part, ScanPart::Forward, ScanPart::Both) && part != ScanPart::Static)
            throw TOLMException(ErrorCode::Inner, "unexpected mode NormalizeLineSensorData");

        // The smaller buffer sets the capacity, since the same index is used in both.
        const auto [first, count] = ExtentOf(header, part, std::min(records.size(), samples.size()));
        for (int sample = first; sample < first + count; ++sample)
            reference.NormalizeLine(records[sample].lineSensorRaw, samples[sample].lineSensor);
    });
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
