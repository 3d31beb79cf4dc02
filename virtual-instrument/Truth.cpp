/*
 * Works out from the ink alone what a measurement under a tungsten lamp or under D50 should give.
 * Both public functions hand RadianceFactor a ratio of excitation to illuminant power for each
 * band, and it adds the brightener's glow, scaled by that ratio, to the reflectance. Nothing is
 * kept between calls.
 */
#include "virtual-instrument/Truth.h"

#include "virtual-instrument/Fluorescence.h"
#include "virtual-instrument/Optics.h"

#include <algorithm>
#include <cmath>

namespace VirtualInstrument {
namespace {

// CIE illuminant D50.
constexpr Bands kD50 = {24.4875, 29.8706, 49.3081, 56.5128, 60.0338, 57.8175, 74.8249, 87.2472, 90.6122,
                        91.3681, 95.1085, 91.9627, 95.7237, 96.6133, 97.129,  102.099, 100.755, 102.317,
                        100.0,   97.735,  98.918,  93.4988, 97.6878, 99.2691, 99.0415, 95.7218, 98.8572,
                        95.6672, 98.1898, 103.003, 99.133,  87.3809, 91.6035, 92.8886, 76.8544, 86.5112};

double Planck3100(double nm)
{
    constexpr double kSecondRadiationConstantNmK = 1.4388e7;
    // The constant factor of Planck's law is left out, so only ratios of two results mean
    // anything.
    return 1.0 / (std::pow(nm, 5) * std::expm1(kSecondRadiationConstantNmK / (nm * 3100.0)));
}

// A radiance factor is what the ink sends back, reflected or glowing, over what the illuminant sends in.
template <typename PerBand>
Bands RadianceFactor(const Ink& ink, PerBand excitationOverPower)
{
    Bands factor = TrueSpectrum(ink);
    // Glow is wrapped as an ink so that it is turned into bands in the same way as the
    // reflectance.
    const Bands glow = TrueSpectrum(Ink{Glow});
    for (int band = 0; band < kBandCount; ++band)
        factor[band] += ink.brightener * glow[band] * excitationOverPower(band);
    return factor;
}

}  // namespace

Bands TrueSpectrumM0(const Ink& ink, const Model& model)
{
    return RadianceFactor(ink, [&](int band) {
        // The lamp's power is set to 100 at 730 nm, which cancels the factor that Planck3100
        // leaves out.
        const double power = 100.0 * Planck3100(BandNm(band)) / Planck3100(730.0);
        return TungstenExcitation(model, BandNm(band)) / power;
    });
}

Bands TrueSpectrumM1(const Ink& ink)
{
    // The largest band, 103.003, counts as 100, so the band of 100.0 becomes 97.08.
    const double maximum = *std::max_element(kD50.begin(), kD50.end());
    return RadianceFactor(ink,
                          [&](int band) { return kDaylightExcitation / (100.0 * kD50[band] / maximum); });
}

Ink WhiteTile()
{
    // A glazed ceramic, which falls off a little towards the UV.
    return {[](double nm) { return 0.9 - 0.2 * std::exp((300.0 - nm) / 90.0); }};
}

}  // namespace VirtualInstrument
