// One sample of a scan, byte for byte as the instrument sends it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

constexpr int kPixelCount = 134;    // of the spectrometer
constexpr int kDiodeCount = 102;    // of the line sensor
constexpr int kMaxSamples = 10000;  // of one scan command

struct ScanRecord {
    std::uint16_t headSync;  // counts down: record k of n carries n - k
    std::array<std::uint8_t, 2> unusedHead;
    std::array<std::uint16_t, kPixelCount> rawPixels;  // big-endian on the wire, in host order after a scan
    std::uint16_t xSteps;                              // microstep counters; they grow in either direction
    std::uint16_t ySteps;
    std::array<std::uint8_t, 6> unusedMiddle;
    std::array<std::uint8_t, kDiodeCount> lineSensorRaw;
    std::uint16_t tailSync;  // the one's complement of headSync
    std::array<std::uint8_t, 2> unusedTail;
};

// Records are received in place, so the layout is the wire's.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(ScanRecord) == 388);
static_assert(offsetof(ScanRecord, rawPixels) == 4 && offsetof(ScanRecord, xSteps) == 272 &&
              offsetof(ScanRecord, lineSensorRaw) == 282 && offsetof(ScanRecord, tailSync) == 384);

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
