/*
 * Loads the four weightings of a standard into a DensityChannels object, from the built-in tables
 * or from the process-wide user weights. Loading copies the weights, so a change to the user
 * weights must be loaded again to reach the shared instance.
 */
#include "colour/density/DensityChannels.h"

#include "colour/tables/DensityWeights.h"

namespace Orvandel::Tintra::Internals {

namespace {

constinit ChannelWeights userWeights{};

}  // namespace

DensityChannels& DensityChannels::Instance()
{
    static DensityChannels instance;
    return instance;
}

void DensityChannels::SetStandard(DensityStandardType value)
{
    standard = value;
    const ChannelWeights weights = value == DensityStandardType::User ? userWeights : BuiltInWeights(value);
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] = SpectralWeights(weights[i]);
}

void DensityChannels::SwitchStandard(DensityStandardType value)
{
    if (value != standard)
        SetStandard(value);
}

const Spectrum& GetUserDensityChannel(Channel channel)
{
    return userWeights[IndexOf(channel)];
}

void SetUserDensityChannel(Channel channel, const Spectrum& weights)
{
    userWeights[IndexOf(channel)] = weights;
    DensityChannels& loaded = DensityChannels::Instance();
    // SwitchStandard would do nothing here, as User is already the standard; SetStandard copies
    // the new weights in. A DensityChannels object other than the shared instance keeps the
    // weights it loaded.
    if (loaded.GetStandard() == DensityStandardType::User)
        loaded.SetStandard(DensityStandardType::User);
}

void ResetUserDensityChannels()
{
    Spectrum ones;
    ones.fill(1.0f);
    for (const Channel channel : kChannels)
        SetUserDensityChannel(channel, ones);
}

}  // namespace Orvandel::Tintra::Internals
