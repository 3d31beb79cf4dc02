// The process-wide gains and offsets that match densities to those of another instrument.
#pragma once

#include "colour/density/DensityValues.h"

namespace Orvandel::Tintra::Internals {

// Neutral as constructed.
struct DensityCalibration {
    PerChannel gains = {1.0f, 1.0f, 1.0f, 1.0f};
    PerChannel offsets{};  // for absolute densities only

    bool operator==(const DensityCalibration&) const = default;
};

// TintraException for the standard Undefined, which has neither weights nor a calibration.
void CheckDensityStandard(DensityStandardType standard);

// The calibration of one measuring filter and one checked standard.
DensityCalibration& CalibrationEntry(FilterType filter, DensityStandardType standard);

// Here Undefined stands for every filter, and for every standard.
void SetCalibrationEntries(FilterType filter, DensityStandardType standard,
                           const DensityCalibration& calibration);

}  // namespace Orvandel::Tintra::Internals
