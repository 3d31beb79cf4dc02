/*
 * Works out which cells of a small grid must be dark and which bright for a position mark, scaled
 * to the sampling distance. Fill keeps a rhombus that still fits, and otherwise lets BuildRhombus
 * or BuildRectangle classify the cells through Build. The new template is built apart and replaces
 * the old one only after the last check.
 */
#include "chart/MarkTemplate.h"

#include "chart/ArgumentChecks.h"
#include "chart/MarkRhombus.h"
#include "common/Numeric.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

// The instrument scans at about 0.7 mm.
constexpr float kFinestSamplingDistanceMm = 0.05f;

// The ratio is the distance built for over the distance requested. Built for 0.70 mm, a rhombus
// serves 0.72 mm (0.972) but not 0.75 mm (0.933).
constexpr float kLowestReuseRatio = 0.95f;
constexpr float kHighestReuseRatio = 1.05f;

// Shares of the printed rhombus: all that is surely ink, and all that the ink may darken.
constexpr float kInnerWidthShare = 0.715f;
constexpr float kInnerLengthShare = 0.7f;
constexpr float kOuterWidthShare = 1.17f;
constexpr float kOuterLengthShare = 1.4f;

// Around the rectangle's dark cells, on each side: ignored cells, then background.
constexpr int kRectangleBorder = 3;

enum class Cell { Ignored, Background, Mark };

void RequireSamplingDistance(bool isUsable, float distance)
{
    Require(isUsable, ErrorCode::UnexpectedSamplingDistance, "unexpected sampling distance (", distance,
            ")\n");
}

template <typename CellAt>
MarkTemplate Build(int rows, int columns, CellAt cellAt)
{
    // The sampling distance stays 0 here and only BuildRhombus sets it, so a rectangle is never
    // kept as a rhombus.
    MarkTemplate built;
    built.rows = rows;
    built.columns = columns;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Cell cell = cellAt(row, column);
            if (cell != Cell::Ignored)
                (cell == Cell::Mark ? built.markCells : built.backgroundCells).push_back({row, column});
        }
    }
    return built;
}

MarkTemplate BuildRhombus(float samplingDistance)
{
    const float width = kRhombusWidthMm / kDiodePitchMm;
    const float length = MarkLengthInSamples(samplingDistance);
    const int columns = Truncate(width * kOuterWidthShare + 3.5f);
    // At 0.7 mm the mark is 7.14 samples long, which gives 12 rows. The centre row is then 5, and
    // in the centre column rows 3 to 7 are mark.
    const int rows = Truncate(length * kOuterLengthShare + 2.5f);

    const GridCell centre{rows / 2 - 1, columns / 2 - 1};
    const auto centreColumn = static_cast<float>(centre.diode);
    const auto centreRow = static_cast<float>(centre.sample);
    MarkRhombus inner;
    MarkRhombus outer;
    inner.Init(centreColumn, centreRow, width * kInnerWidthShare, length * kInnerLengthShare);
    outer.Init(centreColumn, centreRow, width * kOuterWidthShare, length * kOuterLengthShare);

    MarkTemplate built = Build(rows, columns, [&](int row, int column) {
        // The outermost cells are background whatever the outer rhombus covers.
        if (!IsWithin(row, 1, rows - 2) || !IsWithin(column, 1, columns - 2))
            return Cell::Background;
        const auto x = static_cast<float>(column);
        const auto y = static_cast<float>(row);
        if (inner.Contains(x, y))
            return Cell::Mark;
        return outer.Contains(x, y) ? Cell::Ignored : Cell::Background;
    });
    built.samplingDistance = samplingDistance;
    return built;
}

MarkTemplate BuildRectangle(float samplingDistance)
{
    const int columns = Truncate(kRectangleWidthMm / kDiodePitchMm - 1.0f) + 2 * kRectangleBorder;
    // At 0.7 mm this gives 6 + 6 = 12 rows. In the mark's columns, rows 3 to 8 are mark, 1, 2 and
    // 9 ignored, and 0, 10 and 11 background. Above 2.5 mm no mark row is left, and Fill refuses
    // the template.
    const int rows = Truncate(MarkLengthInSamples(samplingDistance) - 1.0f) + 2 * kRectangleBorder;

    return Build(rows, columns, [&](int row, int column) {
        if (IsWithin(row, kRectangleBorder, rows - 1 - kRectangleBorder) &&
            IsWithin(column, kRectangleBorder, columns - 1 - kRectangleBorder))
            return Cell::Mark;
        // The background is one cell wide before the mark, and two behind it.
        const bool isOutline = IsWithin(row, 1, rows - 3) && IsWithin(column, 1, columns - 3);
        return isOutline ? Cell::Ignored : Cell::Background;
    });
}

}  // namespace

float MarkLengthInSamples(float samplingDistance)
{
    // A comparison with NaN is false, so NaN fails here just as zero and negative distances do.
    RequireSamplingDistance(samplingDistance >= kFinestSamplingDistanceMm, samplingDistance);
    return kMarkLengthMm / samplingDistance;
}

void MarkTemplate::Fill(MarkForm form, float requestedDistance)
{
    Require(IsMarkForm(form), ErrorCode::MarkForm, "unexpected type of mark (", form, ")\n");

    // A kept template also keeps its stored distance, so small drifts cannot add up over many
    // calls.
    const float ratio = samplingDistance / requestedDistance;
    if (form == MarkForm::Rhombus && ratio > kLowestReuseRatio && ratio < kHighestReuseRatio)
        return;

    MarkTemplate built =
        form == MarkForm::Rhombus ? BuildRhombus(requestedDistance) : BuildRectangle(requestedDistance);
    // Sampled so coarsely that the mark vanishes, the template would fit blank paper.
    RequireSamplingDistance(!built.markCells.empty(), requestedDistance);
    *this = std::move(built);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
