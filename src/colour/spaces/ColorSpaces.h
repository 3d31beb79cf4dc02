// A spectrum's colour in each colour space, and the conversions between the spaces.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

#include <optional>

namespace Orvandel::Tintra::Internals {

// Empty when it cannot be computed: for a spectrum, with the white base "Paper" and no white reference. A
// result carries the conditions of its calculation or of its input; unless stated, their colour space is left
// to the caller.
using MaybeColor = std::optional<ColorVector>;

Triple GetWhitePointXYZ(const OVMeasureConditions& conditions);

MaybeColor CalculateXYZ(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculatexyY(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculateLab(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculateLCh(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculateHunterLab(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculateRxRyRz(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);

// L*, u' and v', not the textbook's u* and v*, and their polar form. Applications have stored such values.
MaybeColor CalculateLuv(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculateLChuv(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);

// The library's own spaces: CIELCh, stretched so that distances follow the CMC weighting.
MaybeColor CalculateLCHzr(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
MaybeColor CalculateLABzr(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);

// The bare CIELab formula; XYZToLab also raises a negative L* to 0.
Triple LabOf(const Triple& xyz, const Triple& white);
ColorVector XYZToLab(const ColorVector& xyz);
ColorVector LabToXYZ(const ColorVector& lab);

// The polar form of any lightness and two opponent axes. The hue lies in (0, 360]; that of a grey is 360.
ColorVector LabToLCh(const ColorVector& lab);
float ChromaOf(const ColorVector& lab);

// Black takes the chromaticity of the illuminant.
MaybeColor XYZToxyY(const ColorVector& xyz);

// From a vector that is labelled CIEXYZ or CIExyY; the result is labelled too. Black takes the chromaticity
// of equal energy.
MaybeColor XYZToUvY1976(const ColorVector& color);
MaybeColor XYZToUvY1960(const ColorVector& color);

// First minus second: the differences in lightness, chroma and hue, and the plain distance.
ColorVector DeltaPolarVector(const ColorVector& first, const ColorVector& second);
float VectorDistance(const ColorVector& first, const ColorVector& second);

}  // namespace Orvandel::Tintra::Internals
