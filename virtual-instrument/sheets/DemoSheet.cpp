#include "virtual-instrument/sheets/DemoSheet.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VirtualInstrument {

namespace {

constexpr int kColumns = 16;
constexpr double kPatchMm = 8.0;

constexpr Placement kSlightlyAskew = {.skew = 0.006, .shift = {0.4, 0.0}};

// One row each, from pastel through pure to deep.
struct Shade {
    double strength;
    double black;
};
constexpr Shade kShades[] = {{0.08, 0.0}, {0.2, 0.0},  {0.38, 0.0}, {0.62, 0.0},
                             {1.0, 0.0},  {1.0, 0.12}, {1.0, 0.3}};
constexpr int kGrayRow = std::size(kShades);

// An ink is solid on one third of the hue circle, absent on another, and fades in between. Hues count in
// turns.
double InkAtHue(double hue, double inkHue)
{
    const double distance = std::abs(std::remainder(hue - inkHue, 1.0));
    const double amount = std::clamp(2.0 - 6.0 * distance, 0.0, 1.0);
    return amount * amount;  // the first of an ink changes the hue the most
}

// The hue circle runs along the rows, beginning with red; the last row is a gray ramp.
Cmyk DemoColour(int row, int column)
{
    if (row == kGrayRow)
        return {.black = std::pow(column / (kColumns - 1.0), 1.5)};
    const auto [strength, black] = kShades[row];
    const double hue = static_cast<double>(column) / kColumns;
    return {.cyan = strength * InkAtHue(hue, 3 / 6.0),
            .magenta = strength * InkAtHue(hue, 5 / 6.0),
            .yellow = strength * InkAtHue(hue, 1 / 6.0),
            .black = black};
}

}  // namespace

PrintedChart DemoChart()
{
    return PrintChart({.kind = ChartKind::SelfDescribing,
                       .rows = kGrayRow + 1,
                       .columns = kColumns,
                       .patchWidthMm = kPatchMm,
                       .patchHeightMm = kPatchMm,
                       .barcodeText = "VORA DEMO",
                       .paper = BrightenedPaper(),
                       .colourAt = DemoColour});
}

PlacedSheet DemoSheet()
{
    return {DemoChart().sheet, kSlightlyAskew};
}

}  // namespace VirtualInstrument
