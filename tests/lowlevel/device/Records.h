// Raw records and calibration data made by hand.
#pragma once

#include "lowlevel/ScanRecord.h"
#include "lowlevel/calibration/CalibrationRecord.h"

#include <cstdint>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// The same counts on every pixel and the same level on every diode.
inline std::vector<ScanRecord> EvenRecords(std::size_t count, std::uint16_t counts, std::uint8_t level = 0)
{
    ScanRecord record{};
    record.rawPixels.fill(counts);
    record.lineSensorRaw.fill(level);
    return std::vector<ScanRecord>(count, record);
}

// Passes the limit checks whatever the options.
inline CalibrationRecord SoundCalibration(std::uint32_t options)
{
    CalibrationRecord record;
    record.OptionCode = options;
    record.SpectralSensitivity.fill(5000);
    record.PaperDet = {{0.3f, 0.35f, 0.6f, 0.65f, 0.4f, 0.45f}, {5, 25, 40, 60, 75, 95}};
    return record;
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
