// The measures by which a press is run: tone value, contrast, trapping, and the purity of an ink.
#pragma once

#include "colour/density/Densities.h"

#include <array>
#include <optional>
#include <span>

namespace Orvandel::Tintra::Internals {

// Each result is empty when a white reference is needed and missing. The channel Auto is chosen for each
// spectrum by itself; Max reads all of them at the wavelength where the solid, or the second ink, is densest.

// The share of the area that is covered, by Yule and Nielsen; n = 1 gives Murray and Davies.
std::optional<float> ComputeToneValue(const OVSpectrum& solid, const OVSpectrum& tint,
                                      DensityStandardType standard, Channel channel, float n);

// (solid - tint) / solid, in calibrated densities.
std::optional<float> ComputePrintContrast(const OVSpectrum& solid, const OVSpectrum& tint,
                                          DensityStandardType standard, DensityBase base, Channel channel);

// How well the second ink takes on the first: (overprint - first) / second.
std::optional<float> ComputeTrapping(const OVSpectrum& firstInk, const OVSpectrum& secondInk,
                                     const OVSpectrum& overprint, DensityStandardType standard,
                                     Channel channel);
float ComputeTrapping(const DensityValues& firstInk, const DensityValues& secondInk,
                      const DensityValues& overprint, Channel channel);

enum class Calibrated { No, Yes };

std::optional<float> ComputeGrayness(const OVSpectrum& spectrum, DensityStandardType standard,
                                     DensityBase base, Calibrated calibrated);
std::optional<float> ComputeHueError(const OVSpectrum& spectrum, DensityStandardType standard,
                                     DensityBase base, Calibrated calibrated);

// 0 for a pure ink and for a grey, 1 for an even mix of two inks.
float HueErrorOf(const DensityValues& densities);

// The classes of the patches of a control strip.
constexpr int kTintStepCount = 3;
constexpr int kUnmatchedTintClass = 0;
constexpr int kFirstTintClass = 1;        // plus 4 for each step after the first, plus the channel
constexpr int kFirstOverprintClass = 13;  // cyan is the lowest density; 14 magenta, 15 yellow
constexpr int kFirstSolidClass = 16;      // plus the channel

struct PatchIdentity {
    int patchClass;
    Channel channel;          // Undefined for an overprint
    DensityValues densities;  // relative to the paper
};

struct DotGainRecord {
    float percent = 0.0f;
    bool set = false;
};

// One for each tint class.
using DotGainRecords = std::array<DotGainRecord, kTintStepCount * kChannelCount>;

// `solids` are the densities of the four solid inks, and entries 1 to 3 of `nominalPercent` the tint steps of
// the strip. A tint that matches a step enters its dot gain in `dotGains`; the other records stay.
std::optional<PatchIdentity> IdentifyPatch(std::span<const DensityValues, kChannelCount> solids,
                                           const OVSpectrum& patch, DensityStandardType standard,
                                           const std::array<float, kTintStepCount + 1>& nominalPercent,
                                           DotGainRecords& dotGains);

}  // namespace Orvandel::Tintra::Internals
