// What docs/charts.md and the README promise to read, for the sweeps that draw their charts from it.
#pragma once

#include "end_to_end/Dice.h"
#include "virtual-instrument/sheets/Inks.h"

#include <algorithm>
#include <cmath>

namespace TestSupport {

constexpr double kSmallestPatchMm = 4.9;
// Rectangle marks are located less exactly: docs/charts.md asks for patches at least this wide and high.
constexpr double kSmallestPatchWithRectanglesMm = 5.4;
constexpr double kLargestPatchMm = 24.0;
constexpr double kPatchStepMm = 0.1;
constexpr double kShortestMarkDistanceMm = 25.0;
constexpr double kShortestRectangleDistanceMm = 25.5;  // likewise
constexpr double kMarkToPatchesMm = 7.5;
// The definition's windows: the marks lie at most this far apart.
constexpr double kNarrowMarkDistanceMm = 213.0;
constexpr double kWideMarkDistanceMm = 313.0;
constexpr double kSkewLimit = 0.05;
constexpr double kNarrowPatchSkewLimit = 0.025;  // once the patches are this narrow
constexpr double kNarrowPatchMm = 6.001;
// How far the slope of a row's marks may be off over their distance, as docs/charts.md states: a chart that
// lies nearer the skew limit than this may be refused.
constexpr double kRhombusSlopeErrorMm = 0.07;
constexpr double kRectangleSlopeErrorMm = 0.4;
// The library measures the skew to a few ten-thousandths; a chart this close to its limit counts either way,
// and the sweeps keep off it.
constexpr double kSkewUncertainty = 0.0005;

// A patch's side, in the documents' steps from the smallest to the largest.
inline double DrawPatchMm(Dice& dice, double smallestMm = kSmallestPatchMm)
{
    const int steps = static_cast<int>(std::lround((kLargestPatchMm - smallestMm) / kPatchStepMm));
    return smallestMm + kPatchStepMm * dice.Below(steps + 1);
}

// As few columns of patches this wide as keep the marks apart, and at least two.
inline int FewestColumns(double patchWidthMm, double markToPatchesMm = kMarkToPatchesMm,
                         double shortestMarkDistanceMm = kShortestMarkDistanceMm)
{
    return std::max(
        2, static_cast<int>(std::ceil((shortestMarkDistanceMm - 2 * markToPatchesMm) / patchWidthMm)));
}

struct Paper {
    const char* name;
    VirtualInstrument::Ink (*ink)();
};
// Only light ones.
constexpr Paper kPapers[] = {{"PlainPaper", VirtualInstrument::PlainPaper},
                             {"BrightenedPaper", VirtualInstrument::BrightenedPaper},
                             {"TintedPaper", VirtualInstrument::TintedPaper}};

}  // namespace TestSupport
