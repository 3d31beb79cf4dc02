// The correlated colour temperature: that of the Planckian radiator nearest in the CIE 1960 uv diagram.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

#include <optional>

namespace Orvandel::Tintra::Internals {

constexpr float kNoTemperature = -1.0f;

struct CCTParameters {
    float lowestKelvin = 200.0f;
    float highestKelvin = 1000000.0f;
    float toleranceKelvin = 0.5f;
};

// In whole kelvin, or kNoTemperature. The spectrum is weighed under its own conditions, so a light source
// must carry the illumination Emission.
float CalculateCCT(const CCTParameters& parameters, const OVSpectrum& spectrum);

// Both take the conditions with the illumination Emission. X, Y and Z are scaled to Y = 100.
OVSpectrum PlanckSpectrum(float kelvin, const OVMeasureConditions& conditions);
ColorVector PlanckXYZ(float kelvin, const OVMeasureConditions& conditions);

// The cosine between the locus at this temperature and the way from there to the target, a CIEuvY1960 vector.
// It changes its sign at the correlated colour temperature, and is 0 when the target is that very point.
// Empty where the locus has no direction.
std::optional<double> LocusCosine(float kelvin, const ColorVector& target,
                                  const OVMeasureConditions& conditions);

}  // namespace Orvandel::Tintra::Internals
