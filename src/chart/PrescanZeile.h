// "Pre-scan line": one of the two scans of the start bar, with what was found in it.
#pragma once

#include "chart/ScanCopy.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

struct PrescanZeile : ScanCopy {
    // Across the bar they are its two long edges, and the first has the machine position of the bar's centre.
    // Along the bar they are its left and right corner, on its centre line.
    Landmark firstEdge;
    Landmark secondEdge;
    float barWidth = 0;  // its thickness, in mm

    void Reset();  // keeps the samples
    void Clear();  // keeps the levels, the bar width and the histogram
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
