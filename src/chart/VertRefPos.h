// "Vertical reference position": where a position mark is expected.
#pragma once

#include <array>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// In machine coordinates, mm.
struct VertRefPos {
    static constexpr float kNoPrediction = -99.9f;

    float x = 0;  // along the scan; 0 or less means that it is not known
    float y = 0;

    void Reset() { *this = {}; }
};

// For the two marks of a line, in the order in which the scan meets them.
using MarkPrediction = std::array<VertRefPos, 2>;

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
