// A rough RGB, 0 to 255, for showing a colour on a screen.
//
// The two directions are not inverse: encoding has a D65 matrix and the exponent 0.45, decoding a D50 matrix
// and the exponent 2. Applications have stored values of both.
#pragma once

#include "colour/spaces/ColorSpaces.h"

#include <span>

namespace Orvandel::Tintra::Internals {

// The result has the given conditions, labelled RGB, and not those of the input.
ColorVector LabToRGB(const ColorVector& lab, const OVMeasureConditions& resultConditions = {});
MaybeColor SpectrumToRGB(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);

// Both results are absolute, for D50 and the 2 degree observer.
MaybeColor RGBToXYZ(const ColorVector& rgb);     // empty when a channel is not a number
ColorVector CMYKToRGB(const ColorVector& cmyk);  // from percent

// Linear 0..1 to whole numbers 0..255. What is not a number stays so.
Triple LookupRGBGamma(const Triple& linear);

// The index of the last entry that is not above the value; -1 when the first one is.
int FindInterval(float value, std::span<const float> ascending);

}  // namespace Orvandel::Tintra::Internals
