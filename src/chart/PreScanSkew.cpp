/*
 * Measures where the bar's two ends lie and how thick it is, from a scan along it. For each end,
 * the quick search finds a corner, and MeasureEnd then takes the centre line, the thickness and
 * the end from inside the ink. The left end must come first, because the search for the right one
 * starts at its sample and goes on with its levels. CorrectForSlope then shifts both ends before
 * they are turned into machine coordinates.
 */
#include "chart/PreScan.h"

#include "chart/ArgumentChecks.h"
#include "chart/FeinSuche.h"
#include "chart/LevelDetector.h"
#include "common/Logger.h"
#include "common/Numeric.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

// Before it the line sensor may still be off the sheet.
constexpr int kFirstCornerSample = 30;

// For the edges across the bar the lines are neighbouring samples, and for its end they are
// neighbouring diodes.
constexpr int kLinesAcross = 4;
constexpr int kLinesAlong = 3;
constexpr float kLargestThicknessDifferenceMm = 2.01f;

struct BarSide {
    // A left corner found at sample 40 is measured from sample 46, and a right one at 300 from
    // 307.
    int samplesIntoTemplate;  // from the corner template's first sample to the middle of its ink
    SearchDirection outwards;
    const char* noCorner;
    const char* noThickness;
    const char* noEnd;
};

constexpr BarSide kLeft{6, SearchDirection::SampleNegative, "top left edge of bar not found",
                        "vertical search: left side of bar not found",
                        "horizontal search: left edge of bar not found"};
constexpr BarSide kRight{7, SearchDirection::SamplePositive, "top right edge of bar not found",
                         "vertical search: right side of bar not found",
                         "horizontal search: right edge of of bar not found"};

// A cut across the bar near one of its ends.
struct CrossSection {
    // The middle of the lines that were cut, not the bar's end.
    float sample;
    float thicknessMm;
};

// Both corners share the attempts: the second search goes on with the levels that served the first.
template <typename Search>
GridCell FindCornerWithRetries(PrescanZeile& step, const BarSide& side, int& attempt, Search search)
{
    std::optional<GridCell> anchor = search();
    while (!anchor) {
        // The search works on this same record, so it sees the new levels. If the left corner took
        // two retries, four are left for the right one.
        step.currentLevels =
            LevelDetector::GetInstance().NextLevels(step.baseLevels, ++attempt, LevelSteps::Small);
        Require(attempt < kLevelAttempts, ErrorCode::BarCornersNotFound, side.noCorner);
        anchor = search();
    }
    return *anchor;
}

// Finds the bar's centre line and its end from inside the corner template, and stores both in `corner`.
CrossSection MeasureEnd(const PrescanZeile& step, const BarSide& side, GridCell anchor, Landmark& corner)
{
    const int sample = anchor.sample + side.samplesIntoTemplate;
    const auto edgeFrom = [&](int diode, int lineCount, SearchDirection direction) {
        return FeinSuche::SucheUebergangBand(&step.samples, step.Length(),
                                             {sample, std::max(diode, lineCount / 2)}, lineCount, direction,
                                             step.currentLevels.threshold, Spread::Refuse);
    };

    // Both searches start at the same place in the ink and run apart, one to each long side of the
    // bar.
    const std::optional<float> high = edgeFrom(anchor.diode, kLinesAcross, SearchDirection::PixelPositive);
    const std::optional<float> low = edgeFrom(anchor.diode, kLinesAcross, SearchDirection::PixelNegative);
    Require(high && low, ErrorCode::BarCornersNotFound, side.noThickness);
    corner.diode = (*high + *low) * 0.5f;

    // Three lines from one diode below the rounded centre lie evenly about it: a centre of 63.6
    // gives diodes 63 to 65.
    const std::optional<float> end = edgeFrom(Truncate(corner.diode + 0.5f) - 1, kLinesAlong, side.outwards);
    Require(end.has_value(), ErrorCode::BarCornersNotFound, side.noEnd);
    corner.sample = *end;

    // The lines run from `sample` to `sample` + 3, so their middle is 1.5 further on: 47.5 for a
    // start at 46.
    return {static_cast<float>(sample) + (kLinesAcross - 1) * 0.5f, (*high - *low) * kDiodePitchMm};
}

// The ends of a slanted bar are slanted too.
void CorrectForSlope(Landmark& left, float leftCut, Landmark& right, float rightCut)
{
    // In diodes per sample. It is taken between the cuts, because that is where the two diode
    // values were measured.
    const float slope = (right.diode - left.diode) / (rightCut - leftCut);
    const float cosine = std::cos(std::atan(slope));
    // The squared sine of the slope's angle. It is 0 for a level bar, so neither end moves. A
    // slope of 0.1 gives about 0.0099, which moves an end 20 samples from its cut inwards by about
    // 0.2 samples.
    const float share = 1.0f - cosine * cosine;
    const float leftShift = (leftCut - left.sample) * share;
    const float rightShift = (right.sample - rightCut) * share;
    left.MoveTo({left.sample + leftShift, left.diode - leftShift * slope});
    right.MoveTo({right.sample - rightShift, right.diode + rightShift * slope});
}

// Reads the machine positions, width and levels from the step, so it must run after all of them
// are stored.
void LogResult(const PrescanZeile& step)
{
    const Landmark& left = step.firstEdge;
    const Landmark& right = step.secondEdge;
    Logger& logger = Logger::Instance();
    logger.LogSearchLevels(LogfileType::Trace, step.currentLevels, "nach DetectSchraegeDesBalkens");
    logger.Log(LogfileType::Trace, "\nPrSc 1\t---\t---\t---\t---\t", left.sample, '\t', left.diode, '\t',
               right.sample, '\t', right.diode, '\t', left.machine.x, '\t', left.machine.y, '\t',
               right.machine.x, '\t', right.machine.y, "\t\tBalkenbreite=\t", step.barWidth);
    logger.LogBarTable(LogfileType::Positions, nullptr, left.machine, right.machine, step.barWidth);
}

}  // namespace

BarSkew PreScan::DetectSchraegeDesBalkens(int step, const CScanner* scanner)
{
    // This text counts the steps from 1, while the log line counts from 0 and writes "PrSc 1" for
    // the same scan.
    constexpr const char* kNoBar = "prescan step 2: bar not found";
    PrescanZeile& record = Step(step);
    const CScanner& device = RequireScanner(scanner);
    Landmark& left = record.firstEdge;
    Landmark& right = record.secondEdge;

    int attempt = 0;
    const GridCell leftAnchor = FindCornerWithRetries(record, kLeft, attempt, [&] {
        return quickSearch->SucheKanteObenLinks(&record, {kFirstCornerSample, 0});
    });
    const CrossSection leftCut = MeasureEnd(record, kLeft, leftAnchor, left);
    const GridCell rightAnchor = FindCornerWithRetries(record, kRight, attempt, [&] {
        // Rounded down, so that the search starts no later than the left end.
        return quickSearch->SucheKanteObenRechts(&record, {Truncate(left.sample), 0});
    });
    const CrossSection rightCut = MeasureEnd(record, kRight, rightAnchor, right);

    // Equal cuts would make CorrectForSlope divide by zero. Each cut is a whole sample plus 1.5,
    // so an exact comparison is enough.
    Require(rightCut.sample != leftCut.sample, ErrorCode::BarCornersNotFound, kNoBar);
    CorrectForSlope(left, leftCut.sample, right, rightCut.sample);
    // Must follow the slope correction, or the machine positions would belong to the uncorrected
    // ends.
    left.machine = MachinePosition(device, left);
    right.machine = MachinePosition(device, right);

    // Thicknesses of 7 and 9 mm pass and give a mean of 8 mm, while 7 and 9.5 mm fail. By then the
    // step already holds the new ends, but still its earlier bar width.
    Require(std::abs(leftCut.thicknessMm - rightCut.thicknessMm) <= kLargestThicknessDifferenceMm,
            ErrorCode::BarCornersNotFound, kNoBar);
    record.barWidth = (leftCut.thicknessMm + rightCut.thicknessMm) * 0.5f;
    record.currentLevels = LevelDetector::GetInstance().DetectCornerLevels(record, left, right);

    LogResult(record);
    // Forward keeps the order of the two points, so the left end stays the left one.
    return {MarkLine::Through(left.machine, right.machine, ScanDirection::Forward), record.barWidth};
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
