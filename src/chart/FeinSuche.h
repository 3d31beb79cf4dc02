// "Fine search": finds where the line-sensor values cross a level, to a fraction of a sample or a diode.
#pragma once

#include "chart/MessWert.h"

#include <optional>

namespace Orvandel::DeviceDriver::TOLM::Chart {

enum class SearchDirection : int { None, SamplePositive, SampleNegative, PixelPositive, PixelNegative };

// Whether the lines of a band search must find the same edge.
enum class Spread { Refuse, Accept };

// Positions lie on the axis along which the search walks.
class FeinSuche {
public:
    // "Search transition": the first crossing on the way from `start`.
    static std::optional<float> SucheUebergang(const MessWerte* samples, int sampleCount, GridCell start,
                                               SearchDirection direction, float level);

    // The mean of several searches, whose starts follow one another on that axis around `start`.
    static std::optional<float> SucheUebergangBand(const MessWerte* samples, int sampleCount, GridCell start,
                                                   int lineCount, SearchDirection direction, float level,
                                                   Spread spread);
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
