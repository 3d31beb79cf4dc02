// "Centroid search": finds the centre of a position mark inside its area of interest.
#pragma once

#include "chart/ChartZeile.h"
#include "common/Options.h"

#include <span>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// Buffers hold one row per sample of the area. Results are fine offsets as in MarkCandidate. Reading an area
// sets its level and flags its pixels in the line.
class SchwerpunktSuche {
public:
    // How much darker each pixel is than the area's brightest.
    static std::vector<float> ExtractAreaOfInterest(ChartZeile* line, AreaOfInterest* area);

    // The mean of the centroids of the columns, and of the rows, over the values above the threshold.
    static GridPoint EvaluateCentroid(const AreaOfInterest& area, std::span<float> values, float threshold);

    // "Search centroid".
    static GridPoint SucheSchwerpunkt(ChartZeile* line, AreaOfInterest* area);

    // "Search in Hough space": first weighs each dark pixel by the number of marks that could cover it.
    static GridPoint SucheImHoughRaum(ChartZeile* line, AreaOfInterest* area, MarkForm form);
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
