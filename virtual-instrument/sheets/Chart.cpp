#include "virtual-instrument/sheets/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace VirtualInstrument {

namespace {

// The search for a mark needs 4.5 mm of bare paper beside it, and a mark is 5 mm wide. The right mark of the
// widest chart that a narrow instrument accepts, 213 mm from the left one, then lies at 220 mm: just beyond
// the 219.8 mm that its scan reaches on a sheet that lies straight. It reads only if its rows fall to the
// left.
constexpr double kEdgeToMarkMm = 7.0;

// The levels at the bar's corners are taken from 7 mm of the paper beyond them.
constexpr double kEdgeToBarMm = 15.0;

// The instrument finds the bar on one line across it and then follows it to both ends, where a sheet that
// lies askew has carried its centre line across the line sensor. The sensor keeps it in sight for 5 mm of
// that drift: at the skew limit of 5 %, 100 mm. Ends within 95 mm of the line leave a margin.
constexpr double kBarReachMm = 95.0;

// It looks for the bar in the middle of the sheet. While it does not know the width, for a sheet that
// describes itself, it takes it as the narrowest and looks 30 mm from the left edge.
constexpr double kNarrowestSheetMm = 60.0;

// A wide instrument looks for the bar of a sheet whose middle lies less than 118 mm from the left edge no
// further in than 98 mm.
constexpr double kWideInstrumentBarLineMm = 98.0;
constexpr double kWideInstrumentAsideBelowMm = 118.0;

constexpr double kTrailingMarginMm = 40.0;

// From the bar's centre line to the barcode's.
constexpr double kBarToBarcodeMm = 12.0;
constexpr double kBarToGridBarcodeMm = 13.0;

// The barcode gives a patch size as a number of steps above the smallest.
constexpr double kSmallestCodedPatchMm = 6.0;
constexpr double kCodedPatchStepMm = 0.25;

std::string HexPair(double number)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    if (number < 0 || number >= kDigits.size() * kDigits.size() || number != std::floor(number))
        throw std::invalid_argument("the barcode cannot carry this grid");
    const auto byte = static_cast<std::size_t>(number);
    return {kDigits[byte / kDigits.size()], kDigits[byte % kDigits.size()]};
}

std::string GridCode(const ChartLayout& layout)
{
    const auto size = [](double mm) { return HexPair((mm - kSmallestCodedPatchMm) / kCodedPatchStepMm); };
    return HexPair(layout.rows) + HexPair(layout.columns) + size(layout.patchWidthMm) +
           size(layout.patchHeightMm);
}

std::string Barcode(const ChartLayout& layout)
{
    if (layout.kind == ChartKind::Plain)
        return {};
    const std::string grid = layout.kind == ChartKind::SelfDescribing ? GridCode(layout) : "";
    return WithCheckNumber(grid + layout.barcodeText, layout.checkNumberError);
}

Definition Define(const ChartLayout& layout, double sheetWidthMm, const Box& bar)
{
    Definition definition = {{"ChartType", static_cast<double>(layout.kind)},
                             {"DistToLargeBar", layout.barTopMm},
                             {"24043", static_cast<double>(layout.markShape)}};  // this option has no name
    if (layout.kind == ChartKind::SelfDescribing)
        return definition;
    definition.insert(definition.end(), {{"ChartSizeX", sheetWidthMm},
                                         {"NumberOfRows", static_cast<double>(layout.rows)},
                                         {"NumberOfColumns", static_cast<double>(layout.columns)},
                                         {"PatchSizeX", layout.patchWidthMm},
                                         {"PatchSizeY", layout.patchHeightMm},
                                         {"LargeBarSizeX", bar.width},
                                         {"LargeBarSizeY", bar.height},
                                         {"MarkerDistance", layout.MarkDistanceMm()},
                                         {"DistToFirstField", layout.MarkToFirstPatchMm()},
                                         {"DistToFirstLineY", layout.BarToFirstRowMm()}});
    return definition;
}

// Where the bar begins and ends: within reach of each line where an instrument looks for it.
std::pair<double, double> BarEnds(const ChartLayout& layout, double sheetWidthMm)
{
    const double lastEnd = sheetWidthMm - kEdgeToBarMm;
    if (layout.barLengthMm)
        return {kEdgeToBarMm, kEdgeToBarMm + *layout.barLengthMm};
    if (layout.kind == ChartKind::SelfDescribing)
        return {kEdgeToBarMm, std::min(lastEnd, kNarrowestSheetMm / 2 + kBarReachMm)};
    const double middle = sheetWidthMm / 2;
    const double leftLine =
        middle < kWideInstrumentAsideBelowMm ? std::min(middle, kWideInstrumentBarLineMm) : middle;
    return {std::max(kEdgeToBarMm, middle - kBarReachMm), std::min(lastEnd, leftLine + kBarReachMm)};
}

// Everything is in its place, and nothing is printed yet.
PrintedChart LayOut(const ChartLayout& layout, double barcodeLengthMm, double extraLengthMm)
{
    const double headLength = std::max(barcodeLengthMm, layout.barLengthMm.value_or(0.0));
    const double width = std::max(
        {layout.MarkDistanceMm() + 2 * kEdgeToMarkMm, headLength + 2 * kEdgeToBarMm, kNarrowestSheetMm});
    const auto [barLeft, barRight] = BarEnds(layout, width);
    const double barLength = barRight - barLeft;
    const Box bar{
        {barLeft + barLength / 2, layout.barTopMm + layout.barHeightMm / 2}, barLength, layout.barHeightMm};
    const Point firstMark{kEdgeToMarkMm, bar.centre.y + layout.BarToFirstRowMm()};
    const double patchesEnd = bar.centre.y + layout.barToPatchesMm + layout.rows * layout.patchHeightMm;
    return {layout,
            Sheet(width, patchesEnd + extraLengthMm + kTrailingMarginMm, layout.paper),
            Define(layout, width, bar),
            bar,
            firstMark,
            {}};
}

void PrintRows(PrintedChart& chart, Sheet::InkId markInk)
{
    const ChartLayout& layout = chart.layout;
    const auto shuffled =
        ShuffledColours(static_cast<std::size_t>(layout.rows) * layout.columns, layout.seed);
    for (int row = 0; row < layout.rows; ++row) {
        for (const Side side : {Side::Left, Side::Right})
            PrintMark(chart.sheet, chart.Mark(row, side), layout.markShape, markInk);
        for (int column = 0; column < layout.columns; ++column) {
            const Cmyk colour =
                layout.colourAt ? layout.colourAt(row, column) : shuffled[chart.patchInks.size()];
            const Sheet::InkId ink = chart.sheet.AddInk(Overprint(layout.paper, colour));
            chart.sheet.AddRectangle(chart.Patch(row, column), layout.patchWidthMm, layout.patchHeightMm,
                                     ink);
            chart.patchInks.push_back(ink);
        }
    }
}

}  // namespace

Point PrintedChart::Mark(int row, Side side) const
{
    return {firstMark.x + (side == Side::Right ? layout.MarkDistanceMm() : 0.0),
            firstMark.y + row * layout.patchHeightMm};
}

Point PrintedChart::Patch(int row, int column) const
{
    const Point mark = Mark(row, Side::Left);
    return {mark.x + layout.MarkToFirstPatchMm() + column * layout.patchWidthMm, mark.y};
}

bool PrintedChart::HasOneInk(int row, int column) const
{
    return patchInks.at(row * layout.columns + column) != kNoOneInk;
}

const Ink& PrintedChart::PatchInk(int row, int column) const
{
    return sheet.Inks().at(patchInks.at(row * layout.columns + column));
}

PrintedChart PrintChart(const ChartLayout& layout, double extraLengthMm)
{
    const std::string barcode = Barcode(layout);
    PrintedChart chart = LayOut(layout, BarcodeLengthMm(barcode), extraLengthMm);
    const Box& bar = chart.bar;
    const double toBarcode = layout.kind == ChartKind::SelfDescribing ? kBarToGridBarcodeMm : kBarToBarcodeMm;

    const Sheet::InkId ink = chart.sheet.AddInk(layout.printInk);
    chart.sheet.AddRectangle(bar.centre, bar.width, bar.height, ink);
    PrintBarcode(chart.sheet, {bar.Left(), bar.centre.y + toBarcode}, barcode, ink);
    PrintRows(chart, ink);
    return chart;
}

}  // namespace VirtualInstrument
