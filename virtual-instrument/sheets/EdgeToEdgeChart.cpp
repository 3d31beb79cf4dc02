/*
 * Prints an ordinary chart with one row of patches, adds gray bars beyond it and closes with a
 * second pair of marks. GrayBarY and GrayBarInk work from the finished chart, so the bars that
 * PrintGrayBar paints and the values a caller asks for later come from the same formulas.
 */
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"

#include <cmath>
#include <numbers>

namespace VirtualInstrument {

namespace {

constexpr int kEdgeToEdgeChartType = 50;

// A bar is printed in stripes, which the measuring spot blends.
constexpr double kStripeMm = 1.0;

// The lightness swings along a bar, slowly enough for the spot to read the value at its centre.
constexpr double kMeanGray = 0.42;
constexpr double kSwing = 0.21;
constexpr double kSwingPeriodMm = 80.0;
constexpr double kPhasePerBar = 2.0;

// The cast runs once from blue at the left edge to red at the right.
constexpr double kCastPerNm = 0.0005;
constexpr double kNeutralNm = 555.0;

void PrintGrayBar(EdgeToEdgeChart& printed, int bar)
{
    Sheet& sheet = printed.chart.sheet;
    for (int stripe = 0; stripe * kStripeMm < sheet.Width(); ++stripe) {
        const Point centre{(stripe + 0.5) * kStripeMm, printed.GrayBarY(bar)};
        // Each stripe has one ink, taken at its centre, so the printed bar follows GrayBarInk in
        // steps of 1 mm.
        sheet.AddRectangle(centre, kStripeMm, printed.grayBars.heightMm,
                           sheet.AddInk(printed.GrayBarInk(bar, centre.x)));
    }
}

}  // namespace

double EdgeToEdgeChart::GrayBarY(int bar) const
{
    return chart.firstMark.y + grayBars.toMarkLineMm + bar * grayBars.intervalMm;
}

Ink EdgeToEdgeChart::GrayBarInk(int bar, double x) const
{
    const double phase = 2 * std::numbers::pi * x / kSwingPeriodMm + bar * kPhasePerBar;
    const double gray = kMeanGray + kSwing * std::sin(phase);
    // The bracket runs from -1 at x = 0 to 1 at the full width. At the left edge 455 nm thus gains
    // 0.05 and 655 nm loses 0.05, while 555 nm stays as it is.
    const double cast = kCastPerNm * (2 * x / chart.sheet.Width() - 1.0);
    return {[gray, cast](double nm) { return gray + cast * (nm - kNeutralNm); }};
}

EdgeToEdgeChart PrintEdgeToEdgeChart(ChartLayout layout, const GrayBarLayout& grayBars)
{
    layout.kind = ChartKind::Plain;
    layout.rows = 1;
    // With the default layout 2 * 12 + 2 * 9 = 42 mm: the bars lie 9, 21 and 33 mm from the first
    // marks.
    const double toClosingLine = (grayBars.count - 1) * grayBars.intervalMm + 2 * grayBars.toMarkLineMm;
    EdgeToEdgeChart printed{PrintChart(layout, toClosingLine), grayBars};
    PrintedChart& chart = printed.chart;

    for (int bar = 0; bar < grayBars.count; ++bar)
        PrintGrayBar(printed, bar);
    const Sheet::InkId markInk = chart.sheet.AddInk(layout.printInk);
    for (const Side side : {Side::Left, Side::Right}) {
        const Point above = chart.Mark(0, side);
        PrintMark(chart.sheet, {above.x, above.y + toClosingLine}, layout.markShape, markInk);
    }

    // Replaced in place, because options are set in order; those of the bars follow all that
    // PrintChart defined.
    chart.definition.front() = {"ChartType", kEdgeToEdgeChartType};
    chart.definition.insert(chart.definition.end(),
                            {{"NumberOfGraybars", static_cast<double>(grayBars.count)},
                             {"GrayBarInterval", grayBars.intervalMm},
                             {"GrayBarChartline", grayBars.toMarkLineMm}});
    return printed;
}

}  // namespace VirtualInstrument
