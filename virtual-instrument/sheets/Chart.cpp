#include "virtual-instrument/sheets/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace VirtualInstrument {

namespace {

// The search for a mark needs 4.5 mm of bare paper beside it. With 7 mm the right mark of the widest chart is
// still inside the scan.
constexpr double kEdgeToMarkMm = 7.0;

// The levels at the bar's corners are taken from 7 mm of the paper beyond them.
constexpr double kEdgeToBarMm = 15.0;

// A longer bar would leave the line sensor on a sheet that lies askew. This one still passes the middle of
// the widest sheet, where the instrument looks for it.
constexpr double kLongestBarMm = 190.0;

// While it does not know the width, the instrument looks for the bar 30 mm from the left edge.
constexpr double kNarrowestSheetMm = 60.0;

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

// Everything is in its place, and nothing is printed yet.
PrintedChart LayOut(const ChartLayout& layout, double barcodeLengthMm, double extraLengthMm)
{
    const double headLength = std::max(barcodeLengthMm, layout.barLengthMm.value_or(0.0));
    const double width = std::max(
        {layout.MarkDistanceMm() + 2 * kEdgeToMarkMm, headLength + 2 * kEdgeToBarMm, kNarrowestSheetMm});
    const double barLength = layout.barLengthMm.value_or(std::min(width - 2 * kEdgeToBarMm, kLongestBarMm));
    const Box bar{{kEdgeToBarMm + barLength / 2, layout.barTopMm + layout.barHeightMm / 2},
                  barLength,
                  layout.barHeightMm};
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

const Ink& PrintedChart::PatchInk(int row, int column) const
{
    return sheet.Inks()[patchInks.at(row * layout.columns + column)];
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
