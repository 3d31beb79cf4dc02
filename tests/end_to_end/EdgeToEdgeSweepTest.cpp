// Edge-to-edge charts drawn at random from everything that docs/charts.md promises to read of them: sizes,
// gray bars, mark shapes, papers, instruments, spectrometer offsets, skew, feed scale and shift. A chart may
// be refused, rarely; a chart that is read must give every patch as it was printed, and every sample of a
// gray bar as the bar is printed where the library says that the sample was taken.
#include "end_to_end/Envelope.h"
#include "end_to_end/Sweep.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::uint32_t kSeed = 50;
constexpr int kBlocks = 8;  // one process each
constexpr int kChartsPerBlock = 75;

// What the documents promise for these charts, beyond what they promise for all.
constexpr std::pair<double, double> kShiftXMm = {-2.0, 3.0};
constexpr double kLargestShiftYMm = 3.0;
constexpr int kMostBarPairs = 13;
constexpr double kLargestBarExcessMm = 1.0;
constexpr double kSmallestInterval = 10.0;
constexpr double kLargestInterval = 100.0;
constexpr double kSmallestToMarkLine = 7.5;
constexpr double kLargestToMarkLine = 62.0;
constexpr double kLongestSheetMm = 886.0;  // the feed's count, from the leading edge to the closing marks
// How far a bar's scan may lie off the bar's centre line, as docs/charts.md states: a part that every scan
// has, and one that grows with the bar's distance below the patches. Rectangles are located less exactly.
struct Drift {
    double baseMm;
    double perMm;
};
constexpr Drift kRhombusDrift = {0.2, 0.003};
constexpr Drift kRectangleDrift = {0.4, 0.007};
// The closing marks are found while their line lies within half a row of where it is expected, less this.
constexpr double kClosingMarksMarginMm = 0.6;

// The reach of a scan, in the instrument's x: a right mark's centre lies 5.8 mm before a scan's end, and a
// left one at least the reach beyond the home, or the spectrometer's offset less 6 mm.
constexpr double kNarrowScanEndMm = 246.45;
constexpr double kWideScanEndMm = 349.2;
constexpr double kBeyondMarkMm = 5.8;
constexpr double kLeftReachMm = 5.84;
constexpr double kBeyondLeftMarkMm = 6.0;
// The scan of the closing marks ends this far right of the right mark of the patches, and needs this much of
// it beyond their right mark.
constexpr double kClosingScanBeyondMarkMm = 22.0;
constexpr double kClosingBeyondMarkMm = 3.0;

struct Case {
    int index = 0;
    const char* paper = "";
    ChartLayout layout;
    GrayBarLayout grayBars;
    Placement placement;
    Model model;
};

std::ostream& operator<<(std::ostream& stream, const Case& chart)
{
    const ChartLayout& layout = chart.layout;
    const GrayBarLayout& bars = chart.grayBars;
    const Placement& placement = chart.placement;
    const Model& model = chart.model;
    return stream << "chart " << chart.index << ": {.columns = " << layout.columns
                  << ", .patchWidthMm = " << layout.patchWidthMm
                  << ", .patchHeightMm = " << layout.patchHeightMm << ", .markShape = MarkShape("
                  << static_cast<int>(layout.markShape) << "), .paper = " << chart.paper
                  << "(), .seed = " << layout.seed << "}, {.count = " << bars.count
                  << ", .intervalMm = " << bars.intervalMm << ", .toMarkLineMm = " << bars.toMarkLineMm
                  << ", .heightMm = " << bars.heightMm << "}, {.skew = " << placement.skew << ", .shift = {"
                  << placement.shift.x << ", " << placement.shift.y
                  << "}, .feedScale = " << placement.feedScale << "}, {.firmware = Firmware("
                  << static_cast<int>(model.firmware) << "), .options = 0x" << std::hex << model.options
                  << std::dec << ", .spectrometerOffsetMm = {" << model.spectrometerOffsetMm.x << ", "
                  << model.spectrometerOffsetMm.y << "}, .noise = " << model.noise
                  << ", .seed = " << model.seed << "}";
}

// Where a point of the sheet lies in the instrument, seen by the line sensor's centre, from the home.
Point InInstrument(Point onSheet, const Placement& placement, const Model& model)
{
    const double length = std::hypot(1.0, placement.skew);
    return {(onSheet.x - onSheet.y * placement.skew) / length + placement.shift.x + kHomeToSheetEdgeMm +
                model.spectrometerOffsetMm.x,
            ((onSheet.y + onSheet.x * placement.skew) / length + placement.shift.y) * placement.feedScale};
}

double ToClosingLineMm(const GrayBarLayout& bars)
{
    return (bars.count - 1) * bars.intervalMm + 2 * bars.toMarkLineMm;
}

double LargestDriftMm(MarkShape shape, double belowPatchesMm)
{
    const Drift drift = shape == MarkShape::Rectangle ? kRectangleDrift : kRhombusDrift;
    return drift.baseMm + drift.perMm * belowPatchesMm;
}

// The spot must stay on the bar, however far its scan drifts.
double LowestBarMm(MarkShape shape, const GrayBarLayout& bars)
{
    return 2 * (kSpotRadiusMm + LargestDriftMm(shape, ToClosingLineMm(bars)));
}

// A bar reaches neither into the row of patches nor into the next bar, and the closing marks have as much
// room as a row.
bool AreBarsClear(const ChartLayout& layout, const GrayBarLayout& bars)
{
    return bars.toMarkLineMm >= (layout.patchHeightMm + bars.heightMm) / 2 &&
           (bars.count == 1 || bars.intervalMm >= bars.heightMm);
}

bool AreClosingMarksFound(const ChartLayout& layout, const GrayBarLayout& bars)
{
    return LargestDriftMm(layout.markShape, ToClosingLineMm(bars)) <=
           layout.patchHeightMm / 2 - kClosingMarksMarginMm;
}

// Where the instrument looks for the bar and for paper, on the line of the sheet's middle as the head sees
// it; a wide instrument moves a line between 118.7 and 138.7 mm of its travel to 118.7 mm, and the paper
// search moves one on either of these stretches to the stretch's start, as docs/charts.md states.
constexpr double kBarReachMm = 95.0;
constexpr double kLeadingEdgeDropMm = 8.0;
constexpr std::pair<double, double> kWideBarSearchMm = {118.7, 138.7};
constexpr std::pair<double, double> kPaperSearchAsideMm[] = {{40.0, 60.0}, {90.0, 110.0}};

double SearchLineMm(const Case& test, double sheetWidth, bool forPaper)
{
    const double edge = kHomeToSheetEdgeMm + test.model.spectrometerOffsetMm.x;
    double search = edge + sheetWidth / 2;
    if (test.model.Has(Option::kWide) && search > kWideBarSearchMm.first && search < kWideBarSearchMm.second)
        search = kWideBarSearchMm.first;
    for (const auto& [from, to] : kPaperSearchAsideMm)
        search = forPaper && search > from && search < to ? from : search;
    return search - edge - test.placement.shift.x;  // on the sheet
}

double LeftReachMm(const Model& model)
{
    return std::max(kLeftReachMm, model.spectrometerOffsetMm.x - kBeyondLeftMarkMm);
}

double ScanEndMm(const Model& model)
{
    return model.Has(Option::kWide) ? kWideScanEndMm : kNarrowScanEndMm;
}

// The patches' row and its marks within reach, and the start bar and the leading edge where they are looked
// for.
bool IsRowWithinReach(const Case& test, const PrintedChart& chart)
{
    const Point left = InInstrument(chart.Mark(0, Side::Left), test.placement, test.model);
    const Point right = InInstrument(chart.Mark(0, Side::Right), test.placement, test.model);
    const double bar = SearchLineMm(test, chart.sheet.Width(), false);
    const double paper = SearchLineMm(test, chart.sheet.Width(), true);
    return left.x >= LeftReachMm(test.model) && right.x <= ScanEndMm(test.model) - kBeyondMarkMm &&
           std::max(bar - chart.bar.Left(), chart.bar.Right() - bar) <= kBarReachMm &&
           test.placement.shift.y + test.placement.skew * paper <= kLeadingEdgeDropMm;
}

// The closing marks lie further across than the patches' marks by the skew times their distance, as
// docs/charts.md states, and the scan that looks for them ends a little beyond the patches' right mark.
bool AreClosingMarksWithinReach(const Case& test, const EdgeToEdgeChart& print)
{
    const double below = ToClosingLineMm(test.grayBars);
    const auto closing = [&](Side side) {
        const Point mark = print.chart.Mark(0, side);
        return InInstrument({mark.x, mark.y + below}, test.placement, test.model);
    };
    const double rowRight = InInstrument(print.chart.Mark(0, Side::Right), test.placement, test.model).x;
    const double scanEnd = std::min(ScanEndMm(test.model), rowRight + kClosingScanBeyondMarkMm);
    return closing(Side::Left).x >= LeftReachMm(test.model) &&
           closing(Side::Right).x <= scanEnd - kClosingBeyondMarkMm &&
           std::max(closing(Side::Left).y, closing(Side::Right).y) <= kLongestSheetMm;
}

// Draws again whenever not even two columns fit, or the bars or the closing marks lie beyond what the
// documents state.
Case Draw(Dice& dice, int index)
{
    for (;;) {
        Case chart;
        chart.index = index;
        ChartLayout& layout = chart.layout;
        GrayBarLayout& bars = chart.grayBars;
        Placement& placement = chart.placement;
        Model& model = chart.model;

        model = DrawModel(dice, index);
        const bool wide = model.Has(Option::kWide);
        model.spectrometerOffsetMm = DrawSpectrometerOffset(dice);

        const Paper& paper = dice.Of(kPapers);
        chart.paper = paper.name;
        layout.paper = paper.ink();
        layout.markShape = dice.Below(2) ? MarkShape::Rectangle : MarkShape::Rhombus;
        layout.patchWidthMm = DrawPatchMm(dice);
        layout.patchHeightMm = DrawPatchMm(dice);
        layout.seed = static_cast<std::uint32_t>(index) + 1;

        placement.feedScale = dice.Between(1 - kFeedScaleSpread, 1 + kFeedScaleSpread);
        const double skewLimit =
            (layout.patchWidthMm <= kNarrowPatchMm ? kNarrowPatchSkewLimit : kSkewLimit) - kSkewUncertainty;
        placement.skew = dice.Between(-skewLimit, skewLimit) / placement.feedScale;
        placement.shift = {dice.Between(kShiftXMm.first, kShiftXMm.second),
                           dice.Between(-kLargestShiftYMm, kLargestShiftYMm)};

        // Most charts are short, so that the sweep stays quick; the bars are as low as they may be, or a
        // little higher.
        const double barsFraction = dice.Fraction();
        bars.count = 1 + 2 * static_cast<int>(kMostBarPairs * std::pow(barsFraction, 3));
        bars.intervalMm = dice.Between(kSmallestInterval, kLargestInterval);
        bars.toMarkLineMm = dice.Between(kSmallestToMarkLine, kLargestToMarkLine);
        bars.heightMm = LowestBarMm(layout.markShape, bars) + dice.Between(0, kLargestBarExcessMm);
        if (!AreClosingMarksFound(layout, bars) || !AreBarsClear(layout, bars))
            continue;

        const int fewest = FewestColumns(layout.patchWidthMm);
        int most = fewest - 1;
        for (layout.columns = fewest;; ++layout.columns) {
            if (layout.MarkDistanceMm() > (wide ? kWideMarkDistanceMm : kNarrowMarkDistanceMm))
                break;
            const Point right = InInstrument(PrintChart(layout).Mark(0, Side::Right), placement, model);
            if (right.x > ScanEndMm(model) - kBeyondMarkMm)
                break;
            most = layout.columns;
        }
        if (most < fewest)
            continue;
        layout.columns = fewest + dice.Below(most - fewest + 1);
        const EdgeToEdgeChart print = PrintEdgeToEdgeChart(layout, bars);
        if (IsRowWithinReach(chart, print.chart) && AreClosingMarksWithinReach(chart, print))
            return chart;
    }
}

// Everything from the definition on, as an application does it; stops at the first error.
std::int32_t Measure(Instrument& instrument, const Case& test, const PrintedChart& chart)
{
    std::int32_t code = DefineAndFeed(instrument, chart.definition, chart.sheet, test.placement);
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

// Every patch and every sample of a bar as printed. Gives how far the spot came off a bar's centre line, as a
// share of the drift that the documents allow.
double ExpectAsPrinted(const Case& test, const EdgeToEdgeChart& print)
{
    const std::vector<double> offCentre =
        TestSupport::ExpectAsPrinted(print, test.placement, test.model, TruthFor(test.model));
    double worst = 0;
    for (int bar = 0; bar < static_cast<int>(offCentre.size()); ++bar) {
        const double belowPatches = print.GrayBarY(bar) - print.chart.firstMark.y;
        worst = std::max(worst, offCentre[bar] / LargestDriftMm(test.layout.markShape, belowPatches));
    }
    return worst;
}

// A bar's scan runs from the home to 22 mm right of the patches' right mark, or to where the head's travel
// ends first. Its samples lie 0.695 mm apart; the 7 nearest the home and the 20 furthest from it are left
// out, and each is given the place where the next one was taken. In the line sensor's terms, with the
// spectrometer's offset taken off, the samples thus begin and end within these bands, as docs/charts.md
// states.
constexpr std::pair<double, double> kFirstSampleFromHomeMm = {4.4, 5.8};
constexpr std::pair<double, double> kLastSampleBeforeScanEndMm = {13.2, 15.0};

// The stretch of the bars' scans that has samples: how far its ends came, the nearest and the furthest.
struct Stretch {
    std::pair<double, double> fromHomeMm = {1e9, -1e9};
    std::pair<double, double> beforeEndMm = {1e9, -1e9};
};

void Widen(std::pair<double, double>& range, double value)
{
    range = {std::min(range.first, value), std::max(range.second, value)};
}

void ExpectSampledStretch(const Case& test, const EdgeToEdgeChart& print, Stretch& stretch)
{
    const double rightMark = InInstrument(print.chart.Mark(0, Side::Right), test.placement, test.model).x;
    const double scanEnd =
        std::min(std::stod(GetOption("MaxChartSizeX")), rightMark + kClosingScanBeyondMarkMm);
    for (int bar = 0; bar < test.grayBars.count; ++bar) {
        std::pair<double, double> along = {1e9, -1e9};
        for (int sample = 0; sample < VORA_GetNumberOfSamples(2 + bar); ++sample) {
            float position[VORA_POSITION_SIZE];
            EXPECT_TRUE(Succeeds(VORA_GetPosition(position, 2 + bar, sample)));
            Widen(along, position[0] - test.model.spectrometerOffsetMm.x);
        }
        EXPECT_THAT(along.first, testing::AllOf(testing::Ge(kFirstSampleFromHomeMm.first),
                                                testing::Le(kFirstSampleFromHomeMm.second)))
            << "bar " << bar << ": its first sample, from the home";
        EXPECT_THAT(scanEnd - along.second, testing::AllOf(testing::Ge(kLastSampleBeforeScanEndMm.first),
                                                           testing::Le(kLastSampleBeforeScanEndMm.second)))
            << "bar " << bar << ": its last sample, before the scan's end at " << scanEnd;
        Widen(stretch.fromHomeMm, along.first);
        Widen(stretch.beforeEndMm, scanEnd - along.second);
    }
}

// The counts, and how far the bars' scans of the charts that read drifted.
struct EdgeToEdgeTally : Tally {
    double worstDrift = 0;
    Stretch stretch;
};

std::ostream& operator<<(std::ostream& stream, const EdgeToEdgeTally& tally)
{
    const Stretch& stretch = tally.stretch;
    return stream << "edge-to-edge sweep: " << Counts(tally, "charts") << "; the bars' scans drifted up to "
                  << tally.worstDrift << " of what is allowed; their samples began "
                  << stretch.fromHomeMm.first << " to " << stretch.fromHomeMm.second
                  << " mm from the home and ended " << stretch.beforeEndMm.first << " to "
                  << stretch.beforeEndMm.second << " mm before the scan's end";
}

class EdgeToEdgeSweep : public testing::TestWithParam<int> {};

TEST_P(EdgeToEdgeSweep, ReadsNearlyEveryChartAndNeverAWrongOne)
{
    EdgeToEdgeTally tally;
    for (const Case& test : DrawBlock(kSeed, GetParam(), kChartsPerBlock, Draw)) {
        SCOPED_TRACE(testing::Message() << test);
        const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
        const Library library(test.model);
        if (!tally.Reads(test, Measure(*library, test, print.chart)))
            continue;
        const double drift = ExpectAsPrinted(test, print);
        EXPECT_LE(drift, 1.0) << "of the drift that the documents allow";
        tally.worstDrift = std::max(tally.worstDrift, drift);
        ExpectSampledStretch(test, print, tally.stretch);
    }
    std::cout << tally << "\n";
    EXPECT_GE(tally.read, kShareThatMustRead * tally.measured);
}

INSTANTIATE_TEST_SUITE_P(, EdgeToEdgeSweep, testing::Range(0, kBlocks));

}  // namespace

namespace {

bool IsWithinEnvelope(const Case& test)
{
    const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
    return IsRowWithinReach(test, print.chart) && AreClosingMarksWithinReach(test, print) &&
           AreClosingMarksFound(test.layout, test.grayBars) && AreBarsClear(test.layout, test.grayBars) &&
           test.grayBars.heightMm >= LowestBarMm(test.layout.markShape, test.grayBars);
}

// Read with every sample as printed, and no further off its bar than the documents allow.
void ExpectRead(const Case& test)
{
    const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
    Library library(test.model);
    ASSERT_TRUE(library.Measure(print.chart, test.placement));
    EXPECT_LE(ExpectAsPrinted(test, print), 1.0) << "of the drift that the documents allow";
}

const ChartLayout kTallRows{.columns = 8, .patchWidthMm = 10, .patchHeightMm = 10};

// On a sheet that lies askew the closing marks lie further across than those of the patches, on either side.
TEST(EdgeToEdge, FindsTheClosingMarksWhereTheSkewHasCarriedThem)
{
    const GrayBarLayout bars{.count = 9, .intervalMm = 50, .toMarkLineMm = 20};
    for (const Placement& placement :
         {Placement{.skew = 0.045, .shift = {1, 0}}, Placement{.skew = -0.042}}) {
        SCOPED_TRACE(testing::Message() << "skew " << placement.skew);
        const Case test{.layout = kTallRows, .grayBars = bars, .placement = placement, .model = {}};
        EXPECT_TRUE(IsWithinEnvelope(test));
        ExpectRead(test);
    }
}

// Just inside the reach that docs/charts.md states for the closing marks, and beyond it: on the left, and on
// the right up to where the scan of their line no longer reaches them at all. Every one beyond is refused as
// a line whose marks were not found.
TEST(EdgeToEdge, ClosingMarksReachAsFarAsTheScanOfTheirLine)
{
    const GrayBarLayout bars{.count = 9, .intervalMm = 50, .toMarkLineMm = 20};  // 440 mm below the patches
    const GrayBarLayout longer{.count = 13, .intervalMm = 50, .toMarkLineMm = 20};  // 640 mm
    struct Reach {
        GrayBarLayout bars;
        double skew;
        bool reads;
    };
    for (const auto& [layout, skew, reads] : {Reach{bars, 0.045, true},
                                              {bars, 0.047, false},
                                              {bars, -0.043, true},
                                              {bars, -0.0445, false},
                                              {bars, -0.0455, false},
                                              {bars, -0.0478, false},
                                              {longer, -0.0391, false},
                                              {longer, -0.047, false}}) {
        const Case test{.layout = kTallRows,
                        .grayBars = layout,
                        .placement = {.skew = skew, .shift = {1, 0}},
                        .model = {}};
        const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
        const Point mark = print.chart.Mark(0, Side::Right);
        const double beyond =
            InInstrument({mark.x, mark.y + ToClosingLineMm(layout)}, test.placement, test.model).x -
            InInstrument(mark, test.placement, test.model).x;
        SCOPED_TRACE(testing::Message() << "skew " << skew << ", right closing mark " << beyond
                                        << " mm right of the patches' one");
        EXPECT_EQ(AreClosingMarksWithinReach(test, print), reads);
        Library library(test.model);
        EXPECT_EQ(static_cast<bool>(library.Measure(print.chart, test.placement)), reads);
        if (!reads) {
            EXPECT_THAT(LastError(), Is(26000, "chart line " + std::to_string(test.grayBars.count + 2) +
                                                   ": marks not found !"));
        }
    }
}

// The spot lies beside the line sensor that found the marks; a short start bar, whose slope is measured
// least well, lies far from the marks' middle; and the case of a long chart once scanned 2.1 mm off its
// bars.
TEST(EdgeToEdge, ScansEachBarAlongItsCentreLine)
{
    ExpectRead({.layout = kTallRows,
                .grayBars = {.count = 1, .toMarkLineMm = 20},
                .placement = {.skew = 0.048},
                .model = {}});
    ExpectRead({.layout = {.columns = 16, .patchWidthMm = 10, .barLengthMm = 85},
                .grayBars = {.count = 7, .intervalMm = 45, .toMarkLineMm = 20},
                .placement = {.skew = 0.045},
                .model = {}});
    ExpectRead({.layout = {.columns = 1, .patchWidthMm = 13.6, .patchHeightMm = 5},
                .grayBars = {.count = 47, .intervalMm = 14.9},
                .placement = {.skew = -0.0227, .shift = {2.2, 0}, .feedScale = 1.0166},
                .model = {.spectrometerOffsetMm = {10.9, -1.27}}});
}

// Rows of 5.1 mm with rectangles: nine bars 88.9 or 40 mm apart put the closing marks further below them than
// such rows let them be found, and the chart is read right or refused, as its skew decides. Three bars keep
// within the envelope, and read at every skew.
TEST(EdgeToEdge, ReadsALongChartOfLowRowsRightOrNotAtAll)
{
    const ChartLayout layout{.columns = 7,
                             .patchWidthMm = 10.7,
                             .patchHeightMm = 5.1,
                             .markShape = MarkShape::Rectangle,
                             .paper = BrightenedPaper()};
    for (const auto& [count, interval] : {std::pair{9, 88.9}, {3, 88.9}, {9, 40.0}}) {
        for (const double skew : {0.0, -0.02, -0.022, 0.02, -0.024, 0.022, 0.024}) {
            SCOPED_TRACE(testing::Message() << count << " bars " << interval << " mm apart, skew " << skew);
            const Case test{.layout = layout,
                            .grayBars = {.count = count, .intervalMm = interval, .toMarkLineMm = 18.8},
                            .placement = {.skew = skew, .feedScale = 0.993},
                            .model = {.firmware = Firmware::V00_06}};
            const bool within = IsWithinEnvelope(test);
            EXPECT_EQ(within, count == 3);
            const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
            Library library(test.model);
            if (library.Measure(print.chart, test.placement))
                EXPECT_LE(ExpectAsPrinted(test, print), 1.0);
            else
                EXPECT_TRUE(!within && LastError().code == 26000) << LastError();
        }
    }
}

// The feed's count ends 887 mm below the leading edge. A closing line beyond is refused when the head is to
// move there, after the last bar.
TEST(EdgeToEdge, ClosingLineLiesWithinTheFeedsCount)
{
    for (const auto& [toMarkLine, reads] : {std::pair{12.5, true}, {13.5, false}}) {
        const Case test{
            .layout = kTallRows,
            .grayBars = {.count = 17, .intervalMm = 50, .toMarkLineMm = toMarkLine, .heightMm = 9},
            .placement = {},
            .model = {}};
        const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
        const double closingLine = print.chart.firstMark.y + ToClosingLineMm(test.grayBars);
        SCOPED_TRACE(testing::Message() << "closing line " << closingLine << " mm from the leading edge");
        if (reads) {
            EXPECT_TRUE(IsWithinEnvelope(test));
            ExpectRead(test);
            continue;
        }
        Library library(test.model);
        ASSERT_TRUE(library.PreScan(print.chart, test.placement));
        EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_INSTRUMENT);
        EXPECT_THAT(LastError(), Is(14027, "Y position out of range: 888.301 mm \r\n"));
    }
}

// The head is sent along the closing line where the library expects it, from the scan's end to the home, and
// the feed's count ends at 32767 steps of 0.325 / 12 mm. The expectation is off by up to the drift, so a path
// that lies within that less the drift is driven, and one beyond it plus the drift is refused, on a skewed
// sheet by its lower end.
TEST(EdgeToEdge, ClosingLineIsRefusedWhereItsPathLeavesTheFeedsCount)
{
    constexpr double kFeedsCountMm = 32767 * 0.325 / 12;
    constexpr double kMarginMm = 0.1;
    struct Sheet {
        MarkShape shape;
        Placement placement;
        Point spectrometerOffsetMm;
    };
    for (const auto& [shape, placement, offset] :
         {Sheet{MarkShape::Rhombus, {}, {11.84, 0}},
          {MarkShape::Rhombus, {.skew = 0.015, .feedScale = 1.015}, {12.5, 1.3}},
          {MarkShape::Rectangle, {.skew = -0.02, .feedScale = 0.985}, {11.0, -1.3}},
          {MarkShape::Rectangle, {.skew = 0.012, .shift = {1, 2}}, {11.84, 0.6}}}) {
        for (const bool reads : {true, false}) {
            Case test{.layout = {.columns = 8, .patchWidthMm = 10, .patchHeightMm = 14, .markShape = shape},
                      .grayBars = {.count = 17, .intervalMm = 49, .heightMm = 14},
                      .placement = placement,
                      .model = {.spectrometerOffsetMm = offset}};
            // The path's lower end, as the head is to meet it, for a distance from the last bar to the marks.
            const auto lowerEnd = [&](double toMarkLine) {
                test.grayBars.toMarkLineMm = toMarkLine;
                const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
                const double below = ToClosingLineMm(test.grayBars);
                const Point left = print.chart.Mark(0, Side::Left);
                const Point right = print.chart.Mark(0, Side::Right);
                const Point closingLeft = InInstrument({left.x, left.y + below}, test.placement, test.model);
                const Point closingRight =
                    InInstrument({right.x, right.y + below}, test.placement, test.model);
                const double slope = (closingRight.y - closingLeft.y) / (closingRight.x - closingLeft.x);
                const double scanEnd =
                    InInstrument(right, test.placement, test.model).x + kClosingScanBeyondMarkMm;
                return closingLeft.y + slope * std::max(-closingLeft.x, scanEnd - closingLeft.x) - offset.y;
            };
            // The drift grows with the distance that is sought, a little.
            const double perMm = lowerEnd(21) - lowerEnd(20);
            for (int pass = 0; pass < 2; ++pass) {
                const double drift =
                    LargestDriftMm(shape, ToClosingLineMm(test.grayBars)) * placement.feedScale + kMarginMm;
                const double target = reads ? kFeedsCountMm - drift : kFeedsCountMm + drift;
                lowerEnd(20 + (target - lowerEnd(20)) / perMm);
            }
            SCOPED_TRACE(testing::Message()
                         << "skew " << placement.skew << ", " << (reads ? "within" : "beyond")
                         << ": the path's lower end at " << lowerEnd(test.grayBars.toMarkLineMm) << " mm");
            const EdgeToEdgeChart print = PrintEdgeToEdgeChart(test.layout, test.grayBars);
            Library library(test.model);
            if (reads) {
                EXPECT_TRUE(library.Measure(print.chart, test.placement));
                continue;
            }
            ASSERT_TRUE(library.PreScan(print.chart, test.placement));
            EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_INSTRUMENT);
            EXPECT_THAT(LastError(), Is(14027, testing::StartsWith("Y position out of range")));
        }
    }
}
}  // namespace

// How closely the pre-scan measures the skew, which it checks twice against its limit: by the start bar's
// slope, and by that of the patches' marks. Both are measured in the instrument's millimetres, so a sheet
// lying askew by s and fed f long shows s times f. docs/charts.md states how far each may lie off, as a
// height over the bar's length or over the marks' distance; the file of positions gives both slopes.
namespace {

constexpr std::uint32_t kSkewSeed = 51;
constexpr int kSkewBlocks = 8;
constexpr int kPreScansPerBlock = 250;

// A bar reads flatter than it lies, never steeper by more than this. The marks read either way, a rectangle
// less exactly.
constexpr double kBarSteeperMm = 0.03;
constexpr double kRhombusMarksMm = 0.07;
constexpr double kRectangleMarksMm = 0.4;

// A bar of a given length begins this far in on the test charts, and here reaches at least this far beyond
// the line where it is looked for.
constexpr double kEdgeToBarMm = 15.0;
constexpr double kBarLineCrossingMm = 5.0;

struct SkewCase {
    Case chart;
    EdgeToEdgeChart print;
};

std::ostream& operator<<(std::ostream& stream, const SkewCase& test)
{
    return stream << test.chart << ", bar " << test.print.chart.bar.width << " mm";
}

// Half the charts keep the longest bar that reads; the others have one from 15 mm in, which crosses the
// line where the bar is looked for and keeps the sheet's width.
SkewCase DrawSkewCase(Dice& dice, int index)
{
    for (;;) {
        Case chart = Draw(dice, index);
        SkewCase test{chart, PrintEdgeToEdgeChart(chart.layout, chart.grayBars)};
        ChartLayout& layout = test.chart.layout;
        const double width = test.print.chart.sheet.Width();
        const double line = SearchLineMm(test.chart, width, false);
        const double shortest = line - kEdgeToBarMm + kBarLineCrossingMm;
        const double longest = std::min(width - 2 * kEdgeToBarMm, line + kBarReachMm - kEdgeToBarMm);
        if (dice.Below(2) == 0 || longest < shortest)
            return test;
        layout.barLengthMm = dice.Between(shortest, longest);
        test.print = PrintEdgeToEdgeChart(layout, test.chart.grayBars);
        if (test.print.chart.sheet.Width() == width && IsRowWithinReach(test.chart, test.print.chart))
            return test;
    }
}

// The slope of the last line of Log_Positions.txt that begins so: the bar's, or that of the reverse scan of
// row 0, which the pre-scan counts as line 1.
std::optional<double> LoggedSlope(const std::string& log, const std::string& start)
{
    constexpr int kSlopeField = 6;
    std::optional<double> slope;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(start, 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string field;
        for (int index = 0; index <= kSlopeField; ++index)
            fields >> field;
        slope = std::stod(field);
    }
    return slope;
}

// A refusal for skew gives the slope that it found in its text.
std::optional<double> RefusedSlope(const Failure& error, const std::string& check)
{
    const std::size_t actual = error.text.find("actual: ");
    if (error.code != 28000 || error.text.find(check) == std::string::npos || actual == std::string::npos)
        return std::nullopt;
    return std::stod(error.text.substr(actual + std::string("actual: ").size()));
}

// How far each measurement came, at its worst, to what is stated, as a share of it.
struct SkewTally : Tally {
    double shortestBarMm = 1000;
    double longestBarMm = 0;
    double barFlatterMm = 0;
    double barSteeper = 0;
    double rhombusMarks = 0;
    double rectangleMarks = 0;

    void Add(const SkewTally& other)
    {
        Tally::Add(other);
        shortestBarMm = std::min(shortestBarMm, other.shortestBarMm);
        longestBarMm = std::max(longestBarMm, other.longestBarMm);
        barFlatterMm = std::max(barFlatterMm, other.barFlatterMm);
        barSteeper = std::max(barSteeper, other.barSteeper);
        rhombusMarks = std::max(rhombusMarks, other.rhombusMarks);
        rectangleMarks = std::max(rectangleMarks, other.rectangleMarks);
    }
};

std::ostream& operator<<(std::ostream& stream, const SkewTally& tally)
{
    return stream << "skew sweep: " << Counts(tally, "pre-scans") << "; bars of " << tally.shortestBarMm
                  << " to " << tally.longestBarMm << " mm read flatter by up to " << tally.barFlatterMm
                  << " mm over their length, and steeper by up to " << tally.barSteeper
                  << " of what is stated, rhombus marks off by " << tally.rhombusMarks << ", rectangles by "
                  << tally.rectangleMarks;
}

const testing::Environment* const kSkewSummary =
    testing::AddGlobalTestEnvironment(new SweepSummary<SkewTally>);

class SkewSweep : public testing::TestWithParam<int> {};

TEST_P(SkewSweep, MeasuresTheSkewAsCloselyAsStated)
{
    const ScratchFolder folder;  // a chart's log replaces the last one's
    SkewTally tally;
    // Each block draws from a seed of its own: the draws before a block would cost more than its pre-scans.
    for (const SkewCase& test : DrawBlock(kSkewSeed + GetParam(), 0, kPreScansPerBlock, DrawSkewCase)) {
        SCOPED_TRACE(testing::Message() << test);
        const Library library(test.chart.model);
        SetOption("LoggingLevel", "1");
        std::int32_t code = DefineAndFeed(*library, test.print.chart.definition, test.print.chart.sheet,
                                          test.chart.placement);
        if (code == VORA_OK)
            code = VORA_TriggerPreScan();
        const Failure error = LastError();
        tally.Reads(test, code);

        const std::string log = ReadText("Log_Positions.txt");
        const std::optional<double> bar =
            code == VORA_OK ? LoggedSlope(log, "Bar") : RefusedSlope(error, "prescan:  skew");
        const std::optional<double> marks =
            code == VORA_OK ? LoggedSlope(log, "1\t") : RefusedSlope(error, "alignment skewRev");
        const double shown = test.chart.placement.skew * test.chart.placement.feedScale;
        if (bar) {
            const double steeper = (std::abs(*bar) - std::abs(shown)) * test.print.chart.bar.width;
            EXPECT_LE(steeper, kBarSteeperMm)
                << "mm over the bar's length, read " << *bar << " for " << shown;
            tally.barSteeper = std::max(tally.barSteeper, steeper / kBarSteeperMm);
            tally.barFlatterMm = std::max(tally.barFlatterMm, -steeper);
            tally.shortestBarMm = std::min(tally.shortestBarMm, test.print.chart.bar.width);
            tally.longestBarMm = std::max(tally.longestBarMm, test.print.chart.bar.width);
        }
        if (marks) {
            const bool rectangles = test.chart.layout.markShape == MarkShape::Rectangle;
            const double stated = rectangles ? kRectangleMarksMm : kRhombusMarksMm;
            const double off = std::abs(*marks - shown) * test.chart.layout.MarkDistanceMm();
            EXPECT_LE(off, stated) << "mm over the marks' distance, read " << *marks << " for " << shown;
            double& worst = rectangles ? tally.rectangleMarks : tally.rhombusMarks;
            worst = std::max(worst, off / stated);
        }
        EXPECT_TRUE(code == VORA_OK || bar || marks) << "refused for other than skew: " << error;
    }
    std::cout << tally << "\n";
    SweepSummary<SkewTally>::Add(tally);
}

INSTANTIATE_TEST_SUITE_P(, SkewSweep, testing::Range(0, kSkewBlocks));

}  // namespace
