// Charts drawn at random from everything that docs/charts.md and the README promise to read: chart types,
// sizes, mark shapes, papers, instruments, skew, feed scale and shift. A chart may be refused, rarely; a
// chart that is read must give every patch as it was printed.
#include "end_to_end/Envelope.h"
#include "end_to_end/Sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::uint32_t kSeed = 13;
constexpr int kBlocks = 8;  // one process each
constexpr int kChartsPerBlock = 100;

// Limits of the instrument's reach, in its own coordinates: the sheet turns about its top left corner, so its
// shift and the drift of its skewed rows count in.
// - A right mark's centre lies at most this far right of the sheet's left edge, as docs/charts.md states: the
//   forward scan ends 5.8 mm beyond it.
constexpr double kNarrowReachMm = 219.8;
constexpr double kWideReachMm = 322.6;
// - A left mark's centre lies at most this far left of the sheet's left edge, as docs/charts.md states: a
//   scan starts or ends 9 mm and the spectrometer's offset, 11.84 mm, to the left of that edge, and the
//   search needs about 5.6 mm of it beyond the centre.
constexpr double kLeftReachMm = 15.0;
// - The sheet's leading edge lies at most this far down where the instrument looks for paper with its line
//   sensor, as docs/charts.md states: the sensor's middle lies on the edge of a sheet fed in fully, and paper
//   must reach its second diode. It looks in the sheet's middle as the head sees it, or, a self-describing
//   chart, as if the sheet were this wide; and it moves a place on either of these stretches of its travel,
//   or on that of the bar's search below, to the stretch's start.
constexpr double kLeadingEdgeDropMm = 8.0;
constexpr double kUnknownChartMm = 50.0;
constexpr std::pair<double, double> kPaperSearchAside[] = {{40.0, 60.0}, {90.0, 110.0}};
// - The bar ends within this of the line where the instrument looks for it (types 0 and 40), as
//   docs/charts.md states. That line lies in the sheet's middle as the head sees it: the sheet's left edge
//   lies 9 mm and the spectrometer's offset right of the head's home, and a wide instrument moves a line
//   between 118.7 and 138.7 mm of its travel to 118.7 mm.
constexpr double kBarReachMm = 95.0;
constexpr double kHomeToSheetEdgeMm = 9.0;
constexpr double kWideBarSearchFromMm = 118.7;
constexpr double kWideBarSearchToMm = 138.7;

// What the documents promise.
constexpr int kMostRows = 30;
constexpr double kCodedPatchStepMm = 0.25;  // a self-describing chart's barcode gives the size in these steps
constexpr double kSmallestCodedPatchMm = 6.0;
// A sheet is at most this wide.
constexpr double kNarrowChartMm = 230.0;
constexpr double kWideChartMm = 330.0;
// A self-describing chart has its marks fixed 7.5 mm from the patches, which leaves this for them.
constexpr double kNarrowPatchesMm = 198.0;
constexpr double kWidePatchesMm = 298.0;
constexpr double kLargestShiftMm = 3.0;
constexpr int kLongestBarcodeText = 8;
constexpr int kLongestSelfDescribingText = 6;  // after the eight digits of the grid
constexpr std::string_view kBarcodeCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ";

struct Case {
    int index = 0;
    const char* paper = "";
    ChartLayout layout;
    Placement placement;
    Model model;
    bool uvCycle = false;
};

std::ostream& operator<<(std::ostream& stream, const Case& chart)
{
    const ChartLayout& layout = chart.layout;
    const Placement& placement = chart.placement;
    const Model& model = chart.model;
    return stream << "chart " << chart.index << ": {.kind = ChartKind(" << static_cast<int>(layout.kind)
                  << ")"
                  << ", .rows = " << layout.rows << ", .columns = " << layout.columns
                  << ", .patchWidthMm = " << layout.patchWidthMm
                  << ", .patchHeightMm = " << layout.patchHeightMm << ", .markShape = MarkShape("
                  << static_cast<int>(layout.markShape) << "), .barcodeText = \"" << layout.barcodeText
                  << "\", .paper = " << chart.paper << "(), .seed = " << layout.seed
                  << "}, {.skew = " << placement.skew << ", .shift = {" << placement.shift.x << ", "
                  << placement.shift.y << "}, .feedScale = " << placement.feedScale
                  << "}, {.firmware = Firmware(" << static_cast<int>(model.firmware) << "), .options = 0x"
                  << std::hex << model.options << std::dec << ", .noise = " << model.noise
                  << ", .seed = " << model.seed << "}, UV cycle " << chart.uvCycle;
}

// Where the printer puts the left mark, which is the same on every chart.
double EdgeToMarkMm()
{
    static const double edgeToMark = PrintChart({}).firstMark.x;
    return edgeToMark;
}

// Where a point of the sheet lies in the instrument, from the sheet's nominal top left corner.
Point InInstrument(Point onSheet, const Placement& placement)
{
    const double length = std::hypot(1.0, placement.skew);
    return {(onSheet.x - onSheet.y * placement.skew) / length + placement.shift.x,
            (onSheet.y + onSheet.x * placement.skew) / length + placement.shift.y};
}

double FirstRowY(const ChartLayout& layout)
{
    return layout.barTopMm + layout.barHeightMm / 2 + layout.BarToFirstRowMm();
}

double RightMarkReachMm(const ChartLayout& layout, const Placement& placement)
{
    const double x = EdgeToMarkMm() + layout.MarkDistanceMm();
    const double first = FirstRowY(layout);
    const double last = first + (layout.rows - 1) * layout.patchHeightMm;
    return std::max(InInstrument({x, first}, placement).x, InInstrument({x, last}, placement).x);
}

// The longest distance from where the bar is looked for to either of its ends, along the bar.
double BarEndDistanceMm(const Case& test, const PrintedChart& chart)
{
    const double edge = kHomeToSheetEdgeMm + test.model.spectrometerOffsetMm.x;
    double search = edge + chart.sheet.Width() / 2;
    if (test.model.Has(Option::kWide) && search > kWideBarSearchFromMm && search < kWideBarSearchToMm)
        search = kWideBarSearchFromMm;
    const double onSheet = search - edge - test.placement.shift.x;
    return std::max(onSheet - chart.bar.Left(), chart.bar.Right() - onSheet);
}

// How far down the sheet's leading edge lies where the line sensor looks for paper.
double LeadingEdgeDropMm(const Case& test, const PrintedChart& chart)
{
    const double edge = kHomeToSheetEdgeMm + test.model.spectrometerOffsetMm.x;
    const bool coded = test.layout.kind == ChartKind::SelfDescribing;
    double search = edge + (coded ? kUnknownChartMm : chart.sheet.Width()) / 2;
    if (test.model.Has(Option::kWide) && search > kWideBarSearchFromMm && search < kWideBarSearchToMm)
        search = kWideBarSearchFromMm;
    for (const auto& [from, to] : kPaperSearchAside)
        search = search > from && search < to ? from : search;
    const Placement& placement = test.placement;
    return placement.shift.y + placement.skew * (search - edge - placement.shift.x);
}

// The rest of the envelope, which the printed sheet shows: its left marks, its leading edge, its bar and its
// width.
bool IsWithinReach(const Case& test, const PrintedChart& chart)
{
    const Placement& placement = test.placement;
    const int last = test.layout.rows - 1;
    const Point left = InInstrument(chart.Mark(placement.skew > 0 ? last : 0, Side::Left), placement);
    if (left.x < -kLeftReachMm || LeadingEdgeDropMm(test, chart) > kLeadingEdgeDropMm)
        return false;
    if (test.layout.kind == ChartKind::SelfDescribing)
        return true;
    const bool wide = test.model.Has(Option::kWide);
    return BarEndDistanceMm(test, chart) <= kBarReachMm &&
           chart.sheet.Width() <= (wide ? kWideChartMm : kNarrowChartMm);
}

std::string BarcodeText(Dice& dice, int longest, int shortest)
{
    std::string text(shortest + dice.Below(longest - shortest + 1), ' ');
    for (char& character : text)
        character = kBarcodeCharacters[dice.Below(kBarcodeCharacters.size())];
    // A blank at either end could not be told from the one that fills the last symbol.
    if (!text.empty())
        text.front() = text.back() = 'X';
    return text;
}

// Draws again whenever not even two columns fit.
Case Draw(Dice& dice, int index)
{
    for (;;) {
        Case chart;
        chart.index = index;
        ChartLayout& layout = chart.layout;
        Placement& placement = chart.placement;
        Model& model = chart.model;

        const ChartKind kinds[] = {ChartKind::Plain, ChartKind::WithBarcode, ChartKind::SelfDescribing};
        layout.kind = dice.Of(kinds);
        model = DrawModel(dice, index);
        const bool wide = model.Has(Option::kWide);
        chart.uvCycle = model.Has(Option::kUvLamp) && dice.Below(2) == 1;

        const Paper& paper = dice.Of(kPapers);
        chart.paper = paper.name;
        layout.paper = paper.ink();
        layout.markShape = dice.Below(2) ? MarkShape::Rectangle : MarkShape::Rhombus;
        const bool coded = layout.kind == ChartKind::SelfDescribing;
        const auto patch = [&] {
            if (!coded)
                return DrawPatchMm(dice, layout.markShape == MarkShape::Rectangle
                                             ? kSmallestPatchWithRectanglesMm
                                             : kSmallestPatchMm);
            const int steps = static_cast<int>((kLargestPatchMm - kSmallestCodedPatchMm) / kCodedPatchStepMm);
            return kSmallestCodedPatchMm + kCodedPatchStepMm * dice.Below(steps + 1);
        };
        layout.patchWidthMm = patch();
        layout.patchHeightMm = patch();
        // Most charts are short, so that the sweep stays quick.
        const double rowsFraction = dice.Fraction();
        layout.rows = 1 + static_cast<int>(kMostRows * rowsFraction * rowsFraction);
        if (layout.kind == ChartKind::WithBarcode)
            layout.barcodeText = BarcodeText(dice, kLongestBarcodeText, 1);
        if (coded)
            layout.barcodeText = BarcodeText(dice, kLongestSelfDescribingText, 0);
        layout.seed = static_cast<std::uint32_t>(index) + 1;

        // Half-open ranges, so that no chart lies beyond a limit. The skew is measured in motor millimetres.
        placement.feedScale = dice.Between(1 - kFeedScaleSpread, 1 + kFeedScaleSpread);
        const double skewLimit =
            (layout.patchWidthMm <= kNarrowPatchMm ? kNarrowPatchSkewLimit : kSkewLimit) - kSkewUncertainty;
        placement.skew = dice.Between(-skewLimit, skewLimit) / placement.feedScale;
        placement.shift = {dice.Between(-kLargestShiftMm, kLargestShiftMm),
                           dice.Between(-kLargestShiftMm, kLargestShiftMm)};

        // As many columns as fit, and as few as keep the marks apart.
        const double reach = wide ? kWideReachMm : kNarrowReachMm;
        const int fewest = FewestColumns(layout.patchWidthMm);
        int most = fewest - 1;
        for (layout.columns = fewest;; ++layout.columns) {
            const bool definable =
                coded ? layout.columns * layout.patchWidthMm <= (wide ? kWidePatchesMm : kNarrowPatchesMm)
                      : layout.MarkDistanceMm() <= (wide ? kWideMarkDistanceMm : kNarrowMarkDistanceMm);
            if (!definable || RightMarkReachMm(layout, placement) > reach)
                break;
            most = layout.columns;
        }
        if (most < fewest)
            continue;
        for (layout.columns = fewest + dice.Below(most - fewest + 1); layout.columns >= fewest;
             --layout.columns) {
            if (IsWithinReach(chart, PrintChart(layout)))
                return chart;
        }
    }
}

// Everything from the definition on, as an application does it; stops at the first error.
std::int32_t Measure(Instrument& instrument, const Case& test, const PrintedChart& chart)
{
    std::int32_t code = VORA_SetOption("MeasurementFlow", test.uvCycle ? "1" : "0");
    if (code == VORA_OK)
        code = DefineAndFeed(instrument, chart.definition, chart.sheet, test.placement);
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

// The counts, and how far the charts that read were off their print.
struct EnvelopeTally : Tally {
    double sumOfMeans = 0;
    double worstDeltaE = 0;

    void Add(const EnvelopeTally& other)
    {
        Tally::Add(other);
        sumOfMeans += other.sumOfMeans;
        worstDeltaE = std::max(worstDeltaE, other.worstDeltaE);
    }
};

std::ostream& operator<<(std::ostream& stream, const EnvelopeTally& tally)
{
    return stream << "envelope sweep: " << Counts(tally, "charts") << "; M2 dE2000 mean "
                  << (tally.read ? tally.sumOfMeans / tally.read : 0.0) << ", worst " << tally.worstDeltaE;
}

const testing::Environment* const kSummary =
    testing::AddGlobalTestEnvironment(new SweepSummary<EnvelopeTally>);

class EnvelopeSweep : public testing::TestWithParam<int> {};

TEST_P(EnvelopeSweep, ReadsNearlyEveryChartAndNeverAWrongOne)
{
    EnvelopeTally tally;
    for (const Case& test : DrawBlock(kSeed, GetParam(), kChartsPerBlock, Draw)) {
        SCOPED_TRACE(testing::Message() << test);
        const PrintedChart chart = PrintChart(test.layout);
        const Library library(test.model);
        if (!tally.Reads(test, Measure(*library, test, chart)))
            continue;
        const Truth truth = TruthFor(test.model);
        EXPECT_TRUE(MatchesPrint(chart, truth));
        if (test.uvCycle && test.model.Has(Option::kKwpaOff)) {
            EXPECT_TRUE(MatchesPrintWithUv(chart, test.model));
        }
        EXPECT_EQ(VORA_GetBarcodeText(), test.layout.barcodeText);
        const Deviation deviation = DeviationFromPrint(chart, "M2", truth);
        tally.sumOfMeans += deviation.meanDeltaE;
        tally.worstDeltaE = std::max(tally.worstDeltaE, deviation.worstDeltaE);
    }
    std::cout << tally << "\n";
    SweepSummary<EnvelopeTally>::Add(tally);
    EXPECT_GE(tally.read, kShareThatMustRead * tally.measured);
}

INSTANTIATE_TEST_SUITE_P(, EnvelopeSweep, testing::Range(0, kBlocks));

}  // namespace
