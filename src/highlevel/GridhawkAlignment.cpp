// Keeps the scans on their rows: each line is predicted from the marks of the one before, and checked by its
// own.
#include "highlevel/Gridhawk.h"

#include "common/Numeric.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using Chart::MarkLine;
using Chart::VertRefPos;

// The spectrometer's spot must clear the last patch, and the line sensor the right mark.
constexpr float kScanBeyondMarkMm = 22.0f;

// A scan may miss the middle of its row by half of what the patch has beyond the usual size, and a little
// more.
constexpr float kUsualPatchMm = 6.0f;
constexpr float kUsualMarkYToleranceMm = 0.7f;
constexpr float kMaxMarkYToleranceMm = 2.0f;
// How far the rows' pitch that the marks show may exceed the one defined before it counts: more than the
// marks and the feed ratio are measured to.
constexpr float kRowPitchSlackMm = 0.1f;

ScanDirection DirectionOfRow(int row)
{
    return row % 2 == 0 ? ScanDirection::Forward : ScanDirection::Reverse;
}

}  // namespace

void Gridhawk::CheckLimit(std::string_view name, float actual, float low, float high, ErrorCode code,
                          std::string_view more)
{
    if (!IsWithin(actual, low, high)) {
        throw TOLMException(code, Concat(name, " out of limit \r\nloLimit: ", low, " \nactual: ", actual,
                                         " \nhiLimit: ", high, "\n", more));
    }
}

void Gridhawk::CheckLimitAround(float actual, float nominal, float tolerance, std::string_view name,
                                ErrorCode code)
{
    CheckLimit(name, actual, nominal - tolerance, nominal + tolerance, code);
}

Gridhawk::ScanPath Gridhawk::PathAlong(const MarkLine& line, float xStart, float xEnd, float yOffset)
{
    return {{xStart, line.YAt(xStart) + yOffset}, {xEnd, line.YAt(xEnd) + yOffset}};
}

float Gridhawk::ScanEndX() const
{
    return std::min(Length(OptionId::MaxChartSizeX), currentLines.reverse.rightX + kScanBeyondMarkMm);
}

Gridhawk::ScanPath Gridhawk::PredictLinePositions(float xEnd)
{
    // The pre-scan has left the reverse line on row 0 itself.
    if (currentRow == 0)
        return PathAlong(currentLines.reverse, kScanStartXMm, xEnd);

    const float pitch = Length(OptionId::PatchSizeY);
    if (DirectionOfRow(currentRow) == ScanDirection::Forward)
        return PathAlong(currentLines.reverse, kScanStartXMm, xEnd,
                         pitch * NextFeedRatio(ScanDirection::Reverse));

    float ratio = NextFeedRatio(ScanDirection::Forward);
    if (currentRow == 1)
        ratio = (ratio + row0Factor) / 2;
    return PathAlong(currentLines.forward, xEnd, kScanStartXMm, pitch * ratio);
}

// From the marks of the row before. After a retry y may have shifted against the start bar, so the mean of
// the ratios before it serves instead.
float Gridhawk::NextFeedRatio(ScanDirection previous)
{
    if (feedRatios.IsFrozen())
        return feedRatios.Mean();

    const float distance = Length(OptionId::DistToFirstLineY) +
                           Length(OptionId::PatchSizeY) * static_cast<float>(currentRow - 1);
    const auto [left, right] = FeedRatiosAtMarks(previous, distance);
    if (previous == ScanDirection::Reverse)
        Logger::Instance().LogPositionLine(LogfileType::Positions, left, right);
    else
        Logger::Instance().LogPositionLine(LogfileType::Positions, right, left);

    const float ratio = (left + right) / 2;
    feedRatios.Add(ratio);
    return ratio;
}

std::pair<float, float> Gridhawk::FeedRatiosAtMarks(ScanDirection direction, float distanceFromBar) const
{
    const MarkLine& marks = currentLines.Of(direction);
    const MarkLine& bar = referenceLines.Of(direction);
    return {(marks.leftY - bar.YAt(marks.leftX)) / distanceFromBar,
            (marks.rightY - bar.YAt(marks.rightX)) / distanceFromBar};
}

Chart::MarkPrediction Gridhawk::GetVertRefPosPrediction(int row)
{
    if (!Chart::IsChartLine(row, RowCount())) {
        Logger::Instance().Log(LogfileType::Trace,
                               "\n<ChartAnalyzer::GetVertRefPosPrediction> mit unzulaessiger Zeile (", row,
                               ") - es sind ", RowCount(), " Zeilen deklariert !");
        return {};
    }

    // Row 0 lies below the start bar. Each mark is expected below the bar's end on its own side, and as far
    // beyond it as the bar's slope carries the row: on a wide, skewed sheet the two ends differ by more than
    // the mark search allows, and so does a mark far beyond a short bar's end.
    const Chart::ChartZeile& line = recognizer.GetChartLine(row);
    if (line.kind == Chart::LineKind::Extra) {
        const Chart::PrescanZeile& bar = recognizer.GetPrescanStep(kStepAlongBar);
        const float distance = Length(OptionId::DistToFirstLineY);
        const LowLevel::PositionMm& leftEnd = bar.firstEdge.machine;
        const LowLevel::PositionMm& rightEnd = bar.secondEdge.machine;
        const float slope = (rightEnd.y - leftEnd.y) / (rightEnd.x - leftEnd.x);
        const VertRefPos left{VertRefPos::kNoPrediction, distance + leftEnd.y, slope, leftEnd.x};
        const VertRefPos right{VertRefPos::kNoPrediction, distance + rightEnd.y, slope, rightEnd.x};
        // The marks are searched in the order in which the scan meets them.
        if (line.direction == ScanDirection::Forward)
            return {left, right};
        return {right, left};
    }

    // Row 0 was scanned by the pre-scan, and an edge-to-edge chart scans its one row twice.
    const bool edgeToEdge = IsChartType(ChartType::EdgeToEdgeScan);
    const int source = row == 0 ? 1 : edgeToEdge ? 0 : row - 1;
    const float step = row == 0 || edgeToEdge ? 0.0f : Length(OptionId::PatchSizeY);

    // The source ran the other way, so its last mark is met first.
    const auto& [first, last] = recognizer.GetChartLine(source).results;
    return {VertRefPos{last.machine.x, last.machine.y + step},
            VertRefPos{first.machine.x, first.machine.y + step}};
}

void Gridhawk::CheckAlignment(const ScanPath& path)
{
    if (IsChartType(ChartType::EdgeToEdgeScan) || retrying)
        return;

    const ScanDirection direction = DirectionOfRow(currentRow);
    const MarkLine scanned = Chart::MarkLines::Through(path.start, path.end, direction).Of(direction);
    const MarkLine& marks = currentLines.Of(direction);

    CheckLimitAround(marks.Width(), Length(OptionId::MarkerDistance), tolerances.markerDistanceMm,
                     direction == ScanDirection::Forward ? "markerDistanceFwd" : "markerDistanceRev",
                     ErrorCode::OutOfLimit);

    const float markYMm =
        std::min((RowPitch(direction) - kUsualPatchMm) * 0.5f + kUsualMarkYToleranceMm, kMaxMarkYToleranceMm);
    CheckLimitAround(marks.rightY - scanned.YAt(marks.rightX), 0.0f, markYMm, "mrkYDistRight",
                     ErrorCode::MarkOffScanLine);
    CheckLimitAround(marks.leftY - scanned.YAt(marks.leftX), 0.0f, markYMm, "mrkYDistLeft",
                     ErrorCode::MarkOffScanLine);
}

// The tolerance grows with the rows' height, which is the pitch defined. Defined larger than printed, it
// would let every scan miss its row by the difference, with the spot reaching into the next: so where the
// marks show rows nearer than that to the row before, their pitch sets it.
float Gridhawk::RowPitch(ScanDirection direction) const
{
    const float defined = Length(OptionId::PatchSizeY);
    if (currentRow == 0)
        return defined;
    const MarkLine& marks = currentLines.Of(direction);
    const MarkLine& before = currentLines.Of(direction == ScanDirection::Forward ? ScanDirection::Reverse
                                                                                 : ScanDirection::Forward);
    const float shown =
        ((marks.leftY - before.YAt(marks.leftX)) + (marks.rightY - before.YAt(marks.rightX))) / 2 /
        feedRatios.Mean();
    return std::min(defined, shown + kRowPitchSlackMm);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
