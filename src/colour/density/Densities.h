// The densities of a spectrum: through the channels of a standard, or band by band.
#pragma once

#include "colour/density/DensityValues.h"
#include "colour/values/OVSpectrum.h"

#include <optional>

namespace Orvandel::Tintra::Internals {

// Stands for the density where no light comes back.
constexpr float kImpossibleDensity = 9.99f;

enum class DensityBase { Absolute, Paper };

// Empty relative to the paper when there is no valid white reference. The calibration is that of the
// spectrum's own filter.
std::optional<DensityValues> CalculateDensities(const OVSpectrum& spectrum, DensityStandardType standard,
                                                DensityBase base);
std::optional<DensityValues> CalculateCalibratedDensities(const OVSpectrum& spectrum,
                                                          DensityStandardType standard, DensityBase base);

struct ChannelDensity {
    float density;
    Channel channel;
};

// The calibrated density of a channel, or of the one that Auto chooses. Also empty when it is impossible.
std::optional<ChannelDensity> CalculateDensity(const OVSpectrum& spectrum, DensityStandardType standard,
                                               DensityBase base, Channel channel);

// Empty relative to the paper when there is no white reference.
std::optional<Spectrum> GetSpectralDensities(const OVSpectrum& spectrum, DensityBase base);

struct DensityPeak {
    float density;
    int wavelengthNm;
    bool hasWantedBase;  // false when, for want of a white reference, the density is absolute after all
};

// The highest spectral density from 410 nm to 700 nm; of equal ones, the nearest to the middle of the
// spectrum.
DensityPeak GetMaxSpectralDensity(const OVSpectrum& spectrum, DensityBase base);

}  // namespace Orvandel::Tintra::Internals
