// Where the diodes of the line sensor lie: in a row along Y, with diode 0 on the high-Y side.
#pragma once

#include "lowlevel/ScanRecord.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

constexpr float kLineSensorLengthMm = 16.54f;
constexpr float kDiodePitchMm = kLineSensorLengthMm / kDiodeCount;

// A sample's Y is that of the point between the two middle diodes.
constexpr float kCentreDiode = 50.5f;

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
