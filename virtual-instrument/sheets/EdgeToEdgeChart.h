// The chart that shows how evenly a printer covers the page: one row of patches, gray bars across the whole
// width, and a closing line of marks.
#pragma once

#include "virtual-instrument/sheets/Chart.h"

namespace VirtualInstrument {

struct GrayBarLayout {
    int count = 3;
    double intervalMm = 12.0;
    double toMarkLineMm = 9.0;  // from the row of patches to the first bar, and from the last to the marks
    double heightMm = 8.0;
};

struct EdgeToEdgeChart {
    PrintedChart chart;  // holds the sheet and its whole definition
    GrayBarLayout grayBars;

    double GrayBarY(int bar) const;

    // The gray changes smoothly along x, by up to 0.017 per mm. No two places on a bar have the same, so a
    // spectrum tells where it was measured.
    Ink GrayBarInk(int bar, double x) const;
};

// The layout's kind and number of rows do not count.
EdgeToEdgeChart PrintEdgeToEdgeChart(ChartLayout layout = {}, const GrayBarLayout& grayBars = {});

}  // namespace VirtualInstrument
