/*
 * Spoils a printed chart by painting further shapes over it, which relies on later shapes covering
 * earlier ones. Smudge and EraseRow then update patchInks, which is kept row by row, so that it
 * still tells what is on the sheet; EraseMark leaves it alone.
 */
#include "virtual-instrument/sheets/Flaws.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace VirtualInstrument {

void Smudge(PrintedChart& chart, Point centre, double diameterMm, Ink ink)
{
    constexpr int kCorners = 16;
    const double radius = diameterMm / 2;
    std::vector<Point> corners;
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2 * std::numbers::pi * i / kCorners;
        corners.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    const Sheet::InkId stain = chart.sheet.AddInk(std::move(ink));
    chart.sheet.AddPolygon(std::move(corners), stain);

    // The polygon lies between the circle and the one within its sides.
    const double innerRadius = radius * std::cos(std::numbers::pi / kCorners);
    const double halfWidth = chart.layout.patchWidthMm / 2;
    const double halfHeight = chart.layout.patchHeightMm / 2;
    for (int row = 0; row < chart.layout.rows; ++row) {
        for (int column = 0; column < chart.layout.columns; ++column) {
            const Point patch = chart.Patch(row, column);
            const double dx = std::abs(patch.x - centre.x);
            const double dy = std::abs(patch.y - centre.y);
            // From the stain's centre to the closest point of the patch, or 0 if the centre lies
            // on the patch.
            const double nearest = std::hypot(std::max(dx - halfWidth, 0.0), std::max(dy - halfHeight, 0.0));
            if (nearest >= radius)
                continue;
            // The farthest corner decides, and against the inner circle, so a doubtful patch
            // counts as partly covered. A stain of 10 mm has an inner radius of 4.90 mm: centred
            // on a patch 6 mm square it reaches past the corners at 4.24 mm, but not past those of
            // an 8 mm one at 5.66 mm.
            const bool whole = std::hypot(dx + halfWidth, dy + halfHeight) <= innerRadius;
            chart.patchInks.at(row * chart.layout.columns + column) = whole ? stain : PrintedChart::kNoOneInk;
        }
    }
}

void EraseMark(PrintedChart& chart, int row, Side side)
{
    PrintMark(chart.sheet, chart.Mark(row, side), chart.layout.markShape, Sheet::kPaper);
}

void EraseRow(PrintedChart& chart, int row)
{
    const double width = chart.sheet.Width();
    chart.sheet.AddRectangle({width / 2, chart.Mark(row, Side::Left).y}, width, chart.layout.patchHeightMm,
                             Sheet::kPaper);
    // With 16 columns, row 2 fills entries 32 to 47. The row must exist, as these iterators are
    // not checked.
    const auto first = chart.patchInks.begin() + row * chart.layout.columns;
    std::fill(first, first + chart.layout.columns, Sheet::kPaper);
}

Sheet BlankSheet(Ink paper)
{
    constexpr double kWidthMm = 210.0;
    constexpr double kLengthMm = 297.0;
    return Sheet(kWidthMm, kLengthMm, std::move(paper));
}

}  // namespace VirtualInstrument
