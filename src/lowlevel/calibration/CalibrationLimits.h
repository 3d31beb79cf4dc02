// The one limit that must hold before the rest of a record can even be read.
#pragma once

#include "lowlevel/calibration/CalibrationRecord.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// `NbrCalCoeff` gives the size of both matrices.
void CheckCoefficientCount(const CalibrationRecord& record);

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
