/*
 * Holds the range check behind each channel lookup and derives from four densities their order,
 * their greyness and the channel that Auto stands for. ValueForChannel resolves Max and Auto
 * itself, because IndexOf throws for both.
 */
#include "colour/density/DensityValues.h"

#include "colour/TintraException.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::Tintra::Internals {

std::size_t IndexOf(Channel channel)
{
    if (!IsWithin(channel, kChannels.front(), kChannels.back()))
        throw TintraException("Unsupported Density filter mode");
    return static_cast<std::size_t>(channel);
}

void DensityValues::Assign(const PerChannel& densities)
{
    values = densities;
    // The old marks belonged to the old values, so MarkImpossible has to come after Assign. Index,
    // reference and conditions stay.
    impossible = {};
    valid = true;
}

ChromaticDensities SortChromaticDensities(const DensityValues& densities)
{
    const float cyan = densities[Channel::Cyan];
    const float magenta = densities[Channel::Magenta];
    const float yellow = densities[Channel::Yellow];
    // std::minmax returns references, so cyan and magenta must be named variables. Densities 1.2,
    // 0.3 and 0.5 give low 0.3 and high 1.2, then 1.2, 0.5 and 0.3.
    const auto [low, high] = std::minmax(cyan, magenta);
    return {std::max(high, yellow), std::max(low, std::min(high, yellow)), std::min(low, yellow)};
}

float GraynessOf(const DensityValues& densities)
{
    const ChromaticDensities sorted = SortChromaticDensities(densities);
    return std::abs(sorted.highest) < kNegligibleDensity ? 1.0f : sorted.lowest / sorted.highest;
}

Channel ChooseAutoChannel(const DensityValues& densities)
{
    // Of equal densities the first in kChannels wins, so Black goes before the inks.
    const Channel densest =
        std::ranges::max(kChannels, {}, [&](Channel channel) { return densities[channel]; });
    const bool coloured =
        densities[densest] >= kNegligibleDensity && GraynessOf(densities) <= kNeutralGrayness;
    return coloured ? densest : Channel::Black;
}

float ValueForChannel(const DensityValues& densities, Channel channel)
{
    if (channel == Channel::Max)
        return 0.0f;
    return densities[channel == Channel::Auto ? ChooseAutoChannel(densities) : channel];
}

}  // namespace Orvandel::Tintra::Internals
