// The densities of one spectrum in the four channels, and the choice among them.
#pragma once

#include "colour/values/OVMeasureConditions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace Orvandel::Tintra::Internals {

// A channel, Black to Yellow, or where an operation allows it one of the modes Max and Auto.
using Channel = DensityFilterModeType;

constexpr int kChannelCount = 4;
constexpr std::array<Channel, kChannelCount> kChannels = {Channel::Black, Channel::Cyan, Channel::Magenta,
                                                          Channel::Yellow};

// One number for each channel, in that order.
using PerChannel = std::array<float, kChannelCount>;

// TintraException for what is no channel.
std::size_t IndexOf(Channel channel);

// Below this there is too little ink to divide by.
constexpr float kNegligibleDensity = 0.01f;

class DensityValues {
public:
    static constexpr std::uint32_t kNoIndex = std::numeric_limits<std::uint32_t>::max();

    DensityValues() = default;
    explicit DensityValues(const PerChannel& values, const OVMeasureConditions& conditions = {},
                           std::uint32_t index = kNoIndex, std::shared_ptr<void> reference = {})
        : values(values), valid(true), reference(std::move(reference)), index(index), conditions(conditions)
    {
    }

    void Assign(const PerChannel& densities);
    bool IsValid() const { return valid; }

    float operator[](Channel channel) const { return values[IndexOf(channel)]; }
    float& operator[](Channel channel) { return values[IndexOf(channel)]; }

    // The channel saw no light, so its value only stands for a density. That cannot be told from the value
    // once the paper is subtracted or a calibration applied.
    bool IsImpossible(Channel channel) const { return impossible[IndexOf(channel)]; }
    void MarkImpossible(Channel channel) { impossible[IndexOf(channel)] = true; }

    // Kept for the caller; no calculation reads these.
    const std::shared_ptr<void>& GetReference() const { return reference; }
    void SetReference(std::shared_ptr<void> value) { reference = std::move(value); }
    std::uint32_t GetIndex() const { return index; }
    void SetIndex(std::uint32_t value) { index = value; }
    const OVMeasureConditions& GetConditions() const { return conditions; }

private:
    PerChannel values{};
    std::array<bool, kChannelCount> impossible{};
    bool valid = false;
    std::shared_ptr<void> reference;
    std::uint32_t index = kNoIndex;
    OVMeasureConditions conditions;
};

// Of Cyan, Magenta and Yellow.
struct ChromaticDensities {
    float highest;
    float middle;
    float lowest;
};

ChromaticDensities SortChromaticDensities(const DensityValues& densities);

// The lowest chromatic density over the highest: 0 for a pure ink, 1 for a grey and for bare paper.
float GraynessOf(const DensityValues& densities);
constexpr float kNeutralGrayness = 0.7f;  // above it a patch counts as grey

// The densest channel, but the visual one for a grey and for bare paper.
Channel ChooseAutoChannel(const DensityValues& densities);

// Auto chooses the channel; Max, which has none, gives 0.
float ValueForChannel(const DensityValues& densities, Channel channel);

}  // namespace Orvandel::Tintra::Internals
