/*
 * Keeps a sheet as a pile of shapes and finds the inks along a straight line through it. Adding a
 * shape lists its index in the grid cells that its bounds reach. Cut clips the line to the sheet,
 * collects the stretches inside shapes from the cells nearby, and has TopRunFrom pick the
 * uppermost ink from one change to the next. Positions along a cut are shares of its length, from
 * 0 to 1. TrueSpectrum stands apart and averages an ink's reflectance into bands.
 */
#include "virtual-instrument/Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace VirtualInstrument {

namespace {

constexpr int kFirstBandNm = 380;
constexpr int kBandStepNm = 10;

// Most cuts are those of the line sensor: thin along x and long along y.
constexpr double kCellWidthMm = 2.0;
constexpr double kCellHeightMm = 16.0;

// Shapes that are meant to touch can miss each other by a rounding error. A run this short is none.
constexpr double kSliver = 1e-12;

// At least one cell, so that CellAt has a valid answer for the smallest sheet. 297 mm in cells of
// 16 mm make 19.
int CellCount(double extentMm, double cellMm)
{
    return std::max(1, static_cast<int>(std::ceil(extentMm / cellMm)));
}

int CellAt(double mm, double cellMm, int count)
{
    const double cell = mm / cellMm;
    // Whatever lies off the grid goes to the nearest edge cell. Shapes and lines are treated
    // alike, so they still meet there. Clamping before the cast keeps huge values in range.
    return cell > 0.0 ? static_cast<int>(std::min(cell, count - 1.0)) : 0;
}

Point Between(Point from, Point to)
{
    return {to.x - from.x, to.y - from.y};
}

double Cross(Point a, Point b)
{
    return a.x * b.y - a.y * b.x;
}

}  // namespace

Bands TrueSpectrum(const Ink& ink)
{
    // 383 nm gives 0.7 of its share to the 380 nm band and 0.3 to 390 nm. The loop starts one band
    // early, at 370 nm, for the rising side of the first triangle, and ends at 739 nm. Each band's
    // weights add up to 1, so a flat spectrum keeps its value.
    Bands bands{};
    // Each nanometre is shared between the two bands whose triangles overlap there.
    for (int below = -1; below < std::ssize(bands); ++below) {
        for (int nm = 0; nm < kBandStepNm; ++nm) {
            const double share = ink.reflectance(kFirstBandNm + below * kBandStepNm + nm) / kBandStepNm;
            const double upperWeight = static_cast<double>(nm) / kBandStepNm;
            if (below >= 0)
                bands[below] += share * (1.0 - upperWeight);
            if (below + 1 < std::ssize(bands))
                bands[below + 1] += share * upperWeight;
        }
    }
    return bands;
}

// The line of a cut. It narrows a stretch to what lies inside an outline, and tells whether any is left.
class Sheet::Line {
public:
    Line(Point from, Point to)
        : bounds{{std::min(from.x, to.x), std::min(from.y, to.y)},
                 {std::max(from.x, to.x), std::max(from.y, to.y)}},
          from(from), step(Between(from, to)), perMm{step.x != 0.0 ? 1.0 / step.x : 0.0,
                                                     step.y != 0.0 ? 1.0 / step.y : 0.0}
    {
    }

    // A line that runs exactly between two boxes belongs to the right or the lower one.
    bool Clip(const Bounds& box, Stretch& stretch) const
    {
        if (!(bounds.high.x >= box.low.x && bounds.low.x < box.high.x && bounds.high.y >= box.low.y &&
              bounds.low.y < box.high.y))
            return false;
        // Without movement along an axis, the test above has already settled that axis.
        if (step.x != 0.0)
            Narrow(stretch, (box.low.x - from.x) * perMm.x, (box.high.x - from.x) * perMm.x);
        if (step.y != 0.0)
            Narrow(stretch, (box.low.y - from.y) * perMm.y, (box.high.y - from.y) * perMm.y);
        return stretch.begin < stretch.end;
    }

    // Each edge cuts off the part on its outer side, which is right only for convex outlines with
    // clockwise corners. A start 2 outside, moving inwards by 8 over the whole line, enters at
    // 0.25. A parallel line is in or out as a whole. With no corners nothing is cut off, so
    // rectangles pass through.
    bool Clip(const std::vector<Point>& corners, Stretch& stretch) const
    {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point edge = Between(corners[i], corners[i + 1 < corners.size() ? i + 1 : 0]);
            const double depth = Cross(edge, Between(corners[i], from));  // positive on the inner side
            const double inwards = Cross(edge, step);
            if (inwards > 0.0)
                stretch.begin = std::max(stretch.begin, -depth / inwards);
            else if (inwards < 0.0)
                stretch.end = std::min(stretch.end, -depth / inwards);
            else if (depth < 0.0)
                return false;
        }
        return stretch.begin < stretch.end;
    }

    const Bounds bounds;

private:
    // A line running backwards meets the far side first, hence min and max: from x = 10 to 0, a
    // box from 2 to 4 gives 0.8 and 0.6.
    static void Narrow(Stretch& stretch, double a, double b)
    {
        stretch.begin = std::max(stretch.begin, std::min(a, b));
        stretch.end = std::min(stretch.end, std::max(a, b));
    }

    Point from;
    Point step;
    // Computed from `step`, so it must be declared after it.
    Point perMm;
};

Sheet::Sheet(double widthMm, double lengthMm, Ink paper)
    : width(widthMm), length(lengthMm), inks{std::move(paper)}, gridColumns(CellCount(widthMm, kCellWidthMm)),
      gridRows(CellCount(lengthMm, kCellHeightMm)), cells(static_cast<std::size_t>(gridColumns) * gridRows)
{
}

Sheet::InkId Sheet::AddInk(Ink ink)
{
    inks.push_back(std::move(ink));
    return static_cast<InkId>(inks.size() - 1);
}

void Sheet::AddPolygon(std::vector<Point> corners, InkId ink)
{
    // at() throws on an empty list, before back() could be called on it.
    Bounds bounds{corners.at(0), corners.at(0)};
    double twiceTheArea = 0.0;
    Point previous = corners.back();
    for (const Point corner : corners) {
        bounds.low = {std::min(bounds.low.x, corner.x), std::min(bounds.low.y, corner.y)};
        bounds.high = {std::max(bounds.high.x, corner.x), std::max(bounds.high.y, corner.y)};
        // With y pointing down, a positive sum means clockwise: the square (0,0), (1,0), (1,1),
        // (0,1) gives 2. The other direction is reversed below, as Clip needs the inside on the
        // positive side.
        twiceTheArea += Cross(std::exchange(previous, corner), corner);
    }
    if (twiceTheArea < 0.0)
        std::reverse(corners.begin(), corners.end());
    Add({bounds, std::move(corners), ink});
}

void Sheet::AddRectangle(Point centre, double widthMm, double heightMm, InkId ink)
{
    const Point low{centre.x - widthMm / 2, centre.y - heightMm / 2};
    const Point high{centre.x + widthMm / 2, centre.y + heightMm / 2};
    Add({{low, high}, {}, ink});
}

// Visits the whole box of cells around the bounds. For a slanting line these are more than it
// crosses, and Clip sorts out the rest.
template <typename Visit>
void Sheet::ForEachCell(const Bounds& bounds, Visit visit) const
{
    const int firstColumn = CellAt(bounds.low.x, kCellWidthMm, gridColumns);
    const int lastColumn = CellAt(bounds.high.x, kCellWidthMm, gridColumns);
    const int lastRow = CellAt(bounds.high.y, kCellHeightMm, gridRows);
    for (int row = CellAt(bounds.low.y, kCellHeightMm, gridRows); row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            visit(row * gridColumns + column);
}

void Sheet::Add(Shape shape)
{
    // The size before the push is the new shape's index, so the cells come first. A higher index
    // lies further up.
    ForEachCell(shape.bounds, [&](int cell) { cells[cell].push_back(static_cast<int>(shapes.size())); });
    shapes.push_back(std::move(shape));
}

// The ink that shows at `begin`, up to where its shape ends or a later one covers it.
Sheet::Run Sheet::TopRunFrom(double begin, double limit) const
{
    // Looking a sliver ahead, a shape that ends here by rounding is over and one that begins here
    // has begun.
    const double here = begin + kSliver;
    Stretch top{begin, limit, -1};
    for (const Stretch& stretch : stretches)
        if (stretch.shape > top.shape && stretch.begin <= here && stretch.end > here)
            top = stretch;
    // Needs the final `top`, hence a second loop. If shape 0 spans 0.2 to 0.8 and shape 1 spans
    // 0.5 to 0.6, the run from 0.2 stops at 0.5.
    for (const Stretch& stretch : stretches)
        if (stretch.shape > top.shape && stretch.begin > here)
            top.end = std::min(top.end, stretch.begin);
    return {top.end, top.shape < 0 ? kPaper : shapes[top.shape].ink};
}

void Sheet::Cut(Point from, Point to, std::vector<Run>& runs) const
{
    runs.clear();
    const Line line(from, to);
    Stretch onSheet{0.0, 1.0, -1};
    if (!line.Clip(Bounds{{0.0, 0.0}, {width, length}}, onSheet)) {
        runs.push_back({1.0, kOffSheet});
        return;
    }

    // A shape that is met in several cells is listed several times, which changes nothing.
    stretches.clear();
    ForEachCell(line.bounds, [&](int cell) {
        for (const int index : cells[cell]) {
            // Starts from the part on the sheet, so whatever a shape has beyond the paper is
            // dropped.
            Stretch stretch{onSheet.begin, onSheet.end, index};
            if (line.Clip(shapes[index].bounds, stretch) && line.Clip(shapes[index].corners, stretch))
                stretches.push_back(stretch);
        }
    });

    if (onSheet.begin > kSliver)
        runs.push_back({onSheet.begin, kOffSheet});
    // TopRunFrom returns an end more than a sliver further on, so the loop comes to its end.
    for (double done = onSheet.begin; done + kSliver < onSheet.end; done = runs.back().end) {
        const Run run = TopRunFrom(done, onSheet.end);
        // Neighbouring shapes of one ink become a single run.
        if (!runs.empty() && runs.back().ink == run.ink)
            runs.back().end = run.end;
        else
            runs.push_back(run);
    }
    // Also covers a line that only grazes the sheet by less than a sliver and so has no run yet.
    if (runs.empty() || (onSheet.end + kSliver < 1.0 && runs.back().ink != kOffSheet))
        runs.push_back({1.0, kOffSheet});
    // Takes up the last rounding error, so callers can rely on an end of exactly 1.
    runs.back().end = 1.0;
}

}  // namespace VirtualInstrument
