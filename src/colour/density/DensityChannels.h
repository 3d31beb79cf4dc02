// The four weightings of a density standard, built in or given by the user.
#pragma once

#include "colour/density/DensityValues.h"
#include "colour/density/SpectralWeights.h"

namespace Orvandel::Tintra::Internals {

class DensityChannels {
public:
    DensityChannels() = default;
    explicit DensityChannels(DensityStandardType standard) { SetStandard(standard); }

    // The channels through which every density is computed.
    static DensityChannels& Instance();

    // A standard that has no weights gives four channels of zeros.
    void SetStandard(DensityStandardType value);
    void SwitchStandard(DensityStandardType value);  // loads only when it is another
    DensityStandardType GetStandard() const { return standard; }

    const SpectralWeights& operator[](Channel channel) const { return channels[IndexOf(channel)]; }

private:
    std::array<SpectralWeights, kChannelCount> channels;
    DensityStandardType standard = DensityStandardType::Undefined;
};

// The weights of the standard User: process-wide, 0 at first, and in force as soon as they are set. Those of
// the visual channel should sum to 100, the others to 1.
const Spectrum& GetUserDensityChannel(Channel channel);
void SetUserDensityChannel(Channel channel, const Spectrum& weights);
void ResetUserDensityChannels();  // every weight becomes 1

}  // namespace Orvandel::Tintra::Internals
