// "Vertical reference position": where a position mark is expected.
#pragma once

#include <array>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// In machine coordinates, mm.
struct VertRefPos {
    static constexpr float kNoPrediction = -99.9f;

    float x = 0;  // along the scan; 0 or less means that it is not known
    float y = 0;

    // Where only the start bar tells where the mark lies, its across position is that of the bar's end at
    // `slopeFromX`, and follows the bar's slope from there: on a skewed sheet a mark far beyond that end lies
    // well off the end's level.
    float slope = 0;
    float slopeFromX = 0;

    float YAt(float alongX) const { return y + slope * (alongX - slopeFromX); }

    void Reset() { *this = {}; }
};

// For the two marks of a line, in the order in which the scan meets them.
using MarkPrediction = std::array<VertRefPos, 2>;

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
