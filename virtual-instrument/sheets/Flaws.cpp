#include "virtual-instrument/sheets/Flaws.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace VirtualInstrument {

void Smudge(Sheet& sheet, Point centre, double diameterMm, Ink ink)
{
    constexpr int kCorners = 16;
    std::vector<Point> corners;
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2 * std::numbers::pi * i / kCorners;
        corners.push_back(
            {centre.x + diameterMm / 2 * std::cos(angle), centre.y + diameterMm / 2 * std::sin(angle)});
    }
    sheet.AddPolygon(std::move(corners), sheet.AddInk(std::move(ink)));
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
}

Sheet BlankSheet(Ink paper)
{
    constexpr double kWidthMm = 210.0;
    constexpr double kLengthMm = 297.0;
    return Sheet(kWidthMm, kLengthMm, std::move(paper));
}

}  // namespace VirtualInstrument
