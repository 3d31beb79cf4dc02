// The colour-difference formulas. Where one weighs by the colour itself, the first colour is the standard.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

namespace Orvandel::Tintra::Internals {

// What every function here answers when it has no result.
constexpr float kFailedDifference = 1000000.0f;

// The tolerances for lightness, chroma and hue. CMC calls the first two l and c, and has no third.
struct DifferenceFactors {
    float kL = 1.0f;
    float kC = 1.0f;
    float kH = 1.0f;
};

// Between two CIELab vectors. CIE94 and CIEDE2000 fail for a factor of 0.
float DeltaECMCKernel(const ColorVector& first, const ColorVector& second, const DifferenceFactors& factors);
float DeltaE94Kernel(const ColorVector& first, const ColorVector& second, const DifferenceFactors& factors);
float DeltaE2000Kernel(const ColorVector& first, const ColorVector& second, const DifferenceFactors& factors);

float DeltaECIELab(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions);
float DeltaECIELuv(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions);
float DeltaELABzr(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions);
float DeltaEFMCII(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions);
float DeltaECMC(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                const DifferenceFactors& factors);
float DeltaE94(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
               const DifferenceFactors& factors);
float DeltaE2000(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                 const DifferenceFactors& factors);

// The CIELab difference under the test illumination, less what already differs under the reference
// conditions.
float MetamerismIndex(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& reference,
                      const Illumination& testIllumination);

// Under the vector's conditions.
float DeltaELabToSpectrum(const ColorVector& lab, Spectrum values);

}  // namespace Orvandel::Tintra::Internals
