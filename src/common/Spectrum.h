// The one spectral grid of the library: 380 nm to 730 nm in steps of 10 nm.
#pragma once

#include <array>

namespace Orvandel {

constexpr int kBandCount = 36;
constexpr int kFirstBandNm = 380;
constexpr int kBandStepNm = 10;

using Spectrum = std::array<float, kBandCount>;

constexpr int BandWavelengthNm(int band)
{
    return kFirstBandNm + kBandStepNm * band;
}

constexpr int BandAt(int wavelengthNm)
{
    return (wavelengthNm - kFirstBandNm) / kBandStepNm;
}

}  // namespace Orvandel
