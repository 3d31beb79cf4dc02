// The light path: the two lamps, the brightener's glow, the grating and the detector.
#pragma once

#include "virtual-instrument/Model.h"
#include "virtual-instrument/Sheet.h"

#include <array>

namespace VirtualInstrument {

constexpr int kPixelCount = 134;
using Pixels = std::array<double, kPixelCount>;

constexpr int kBandCount = std::tuple_size_v<Bands>;
constexpr double BandNm(int band)
{
    return 380.0 + 10.0 * band;
}

// Falls as the pixel number rises, and not quite evenly.
constexpr double PixelNm(int pixel)
{
    const double along = 122.5 - pixel;
    return 380.0 + 3.2 * along + 0.001 * along * along;
}

// The light that reaches a pixel is spread around a mean wavelength, which the lamp's slope pulls aside.
struct PassBand {
    double meanNm;
    double varianceNm2;
};
PassBand PassBandUnderWhiteLamp(int pixel);
PassBand PassBandOfGrating(int pixel);

// Counts per second for a unit of spectral radiance.
double Sensitivity(double nm);

// What the detector makes of a light level, both in counts above dark. It falls short as it fills up.
constexpr double DetectorResponse(double light)
{
    return light * (1.0 - light * (2e-7 + light * 6e-12));
}

// The later UV lamp shines at 385 nm. The earlier one, at 371 nm, is watched in the grating's second order.
double UvLampNm(const Model& model);
// The light at the UV lamp's peak from the white tile, in counts per second.
constexpr double kUvPeakPerSecond = 800'000.0;

// The spectral radiance that the UV lamp draws from one unit of brightener.
double Glow(double nm);

// What an ink sends to the sensors with the lamps at current 0. Pixels are in counts per second.
struct Response {
    Pixels white;
    Pixels uv;
    double brightness;  // to the line sensor; 1 for a perfect white
};
Response ResponseOf(const Ink& ink, const Model& model);

}  // namespace VirtualInstrument
