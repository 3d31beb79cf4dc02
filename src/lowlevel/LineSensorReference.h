// The dark offset and white gain of each diode, which turn the line sensor's bytes into reflectances.
#pragma once

#include "lowlevel/SampleRecord.h"
#include "lowlevel/ScanHeader.h"
#include "lowlevel/ScanRecord.h"

#include <cstdint>
#include <span>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

class LineSensorReference {
public:
    LineSensorReference() { ResetGains(); }

    // From static measurements with the lamp off, and of the white tile.
    void ComputeDarkOffsets(std::span<const ScanRecord> records);
    void ComputeWhiteGains(std::span<const ScanRecord> records);

    // Back to the gain that maps a full byte to 1.
    void ResetGains();

    void NormalizeLine(std::span<const std::uint8_t, kDiodeCount> raw, DiodeValues& line) const;

private:
    DiodeValues offset{};
    DiodeValues gain{};
};

// Fills `lineSensor` of the part's samples from the raw records with the same indices.
void NormalizeLineSensorData(const LineSensorReference& reference, std::span<const ScanRecord> records,
                             std::span<SampleRecord> samples, const ScanHeader& header, ScanPart part);

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
