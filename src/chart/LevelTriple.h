// The levels against which line-sensor values are judged. On their scale 0 is black and about 1 is paper.
#pragma once

#include "common/Numeric.h"

#include <algorithm>
#include <cstdint>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// No normalised value comes near it, so no search can use a threshold beyond it.
constexpr float kHighestLevel = 2.0f;

// The same scale in bytes, for the barcode's image and for pictures.
constexpr int kWhiteByte = 255;

constexpr std::uint8_t ToByte(float value, float rounding = 0)
{
    return static_cast<std::uint8_t>(std::clamp(Truncate(value * kWhiteByte + rounding), 0, kWhiteByte));
}

struct LevelTriple {
    float black = 0.3f;
    float threshold = 0.5f;  // where an edge lies
    float white = 0.75f;

    // A value between the two levels is neither.
    bool IsDark(float value) const { return value < black; }
    bool IsBright(float value) const { return value > white; }

    void SetDefault() { *this = {}; }

    void Add(float toBlack, float toThreshold, float toWhite)
    {
        *this = {black + toBlack, threshold + toThreshold, white + toWhite};
    }

    void Scale(float factor) { *this = {black * factor, threshold * factor, white * factor}; }

    bool operator==(const LevelTriple&) const = default;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
