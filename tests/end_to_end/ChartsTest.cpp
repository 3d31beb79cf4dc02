// Sound charts on a sound instrument, through the exported functions.
#include "end_to_end/Dice.h"
#include "end_to_end/PrintCheck.h"
#include "virtual-instrument/sheets/DemoSheet.h"
#include "virtual-instrument/sheets/Flaws.h"

#include <cmath>
#include <iostream>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;
using testing::HasSubstr;

constexpr std::uint16_t kPlain = Option::kKwpaOff;
constexpr std::uint16_t kUv = Option::kFullUv | Option::kKwpaOff;

struct Case {
    const char* name;
    ChartLayout layout;
    Placement placement{};
    Model model{};
    bool uvCycle = false;
};

void PrintTo(const Case& chart, std::ostream* stream)
{
    *stream << chart.name;
}

// A colour for each number, as pale or dark as any.
Cmyk Tint(int number)
{
    return {.cyan = 0.1 * (number % 7), .magenta = 0.13 * (number % 5), .yellow = 0.2 * (number % 3)};
}

// Near-black, each ink at 60 % or more and black at 85 % or more, drawn from a seed.
Cmyk Shadow(int number)
{
    Dice dice(2167);
    Cmyk colour;
    for (int drawn = 0; drawn <= number; ++drawn)
        colour = {dice.Between(0.6, 1), dice.Between(0.6, 1), dice.Between(0.6, 1), dice.Between(0.85, 1)};
    return colour;
}

// Patches over 6 mm wide allow the larger skew.
const ChartLayout kEightMillimetrePatches = {.kind = ChartKind::SelfDescribing,
                                             .rows = 3,
                                             .columns = 20,
                                             .patchWidthMm = 8,
                                             .patchHeightMm = 8,
                                             .barcodeText = "AB"};

const Case kCases[] = {
    {"OneRow", {.rows = 1}},
    {"NarrowChartSkewed", {.rows = 2}, {.skew = -0.02}},
    // Lying straight, its right marks would be just beyond the scan's reach; the skew brings each row left by
    // 2 % of its distance from the leading edge.
    {"OddRowsSkewedAndFedLong", {.rows = 5, .columns = 33}, {.skew = 0.02, .feedScale = 1.01}},
    {"EvenRowsSkewedAndFedShort", {.rows = 12, .columns = 30, .seed = 2}, {.skew = -0.02, .feedScale = 0.99}},
    {"WideInstrument",
     {.rows = 4, .columns = 49, .seed = 3},
     {.skew = 0.02, .feedScale = 0.99},
     {.options = kUv | Option::kWide},
     true},
    {"Barcode",
     {.kind = ChartKind::WithBarcode, .rows = 3, .columns = 24, .barcodeText = "JOB-17"},
     {.skew = -0.02, .feedScale = 1.01}},
    // Row 0's marks lie 6 mm apart in y: each is expected below its own end of the start bar.
    {"WidestChartOnWideInstrumentSkewedAndFedLong",
     {.rows = 3, .columns = 49, .seed = 4},
     {.skew = 0.02, .feedScale = 1.01},
     {.options = kPlain | Option::kWide}},
    {"WidestChartOnWideInstrumentSkewedAndFedShort",
     {.rows = 2, .columns = 49, .seed = 5},
     {.skew = -0.02, .feedScale = 0.99},
     {.options = kPlain | Option::kWide}},
    {"SelfDescribing",
     {.kind = ChartKind::SelfDescribing,
      .rows = 5,
      .columns = 33,
      .barcodeText = "A",
      .paper = BrightenedPaper()},
     {.skew = 0.02, .feedScale = 0.99},
     {},
     true},
    {"SelfDescribingOnWideInstrument",
     {.kind = ChartKind::SelfDescribing, .rows = 2, .columns = 49},
     {.skew = -0.02, .feedScale = 1.01},
     {.options = kPlain | Option::kWide}},
    // Near the skew limit the bar's ends lie far across the line sensor from where the bar was found.
    {"SelfDescribingSkewedNearTheLimit", kEightMillimetrePatches, {.skew = 0.045}},
    {"SelfDescribingSkewedNearTheLimitTheOtherWay", kEightMillimetrePatches, {.skew = -0.045}},
    {"WideSheetSkewedNearTheLimit",
     {.rows = 2, .columns = 40, .patchWidthMm = 6.5, .patchHeightMm = 6.5},
     {.skew = -0.045},
     {.options = kPlain | Option::kWide}},
    // The wide instrument looks for this sheet's bar left of its middle.
    {"SheetWhoseBarIsLookedForAsideSkewedNearTheLimit",
     {.rows = 2, .columns = 30, .patchWidthMm = 6.5, .patchHeightMm = 6.5},
     {.skew = 0.049},
     {.options = kPlain | Option::kWide}},
    {"UvLampOfUnknownWavelength",
     {.rows = 3, .paper = BrightenedPaper()},
     {.skew = 0.01},
     {.firmware = Firmware::V00_06, .options = Option::kUvLamp | Option::kKwpaOff},
     true},
    {"OldestFirmware", {.rows = 2}, {}, {.firmware = Firmware::V00_03, .options = kPlain}},
    {"SpotOffTheSensorsCentre",
     {.rows = 3, .paper = BrightenedPaper()},
     {.skew = 0.01, .shift = {1.5, 2.0}},
     {.firmware = Firmware::V03_01, .spectrometerOffsetMm = {13.0, 1.5}},
     true},
    // The paper beside a mark is sampled where the spot clears the mark, wherever the spot's offset puts the
    // samples, also where the marks lie far from the patches and a long stretch of paper is looked over.
    {"RectangularMarksFarFromThePatchesOnASpotFurtherAside",
     {.rows = 3,
      .columns = 8,
      .patchWidthMm = 5,
      .patchHeightMm = 5,
      .markShape = MarkShape::Rectangle,
      .markToPatchesMm = 12},
     {},
     {.spectrometerOffsetMm = {12.3, 0.0}}},
    // Its last row's two edges, a patch apart, show how far the row is shifted, but not its scale.
    {"LastRowWithOnePatchPrinted",
     {.rows = 3,
      .columns = 35,
      .patchWidthMm = 5,
      .patchHeightMm = 5,
      .markShape = MarkShape::Rectangle,
      .colourAt = [](int row,
                     int column) { return row == 2 && column > 0 ? Cmyk{} : Tint(row * 35 + column); }},
     {.skew = -0.02, .shift = {-0.05, 0.0}},
     {.spectrometerOffsetMm = {11.3, 0.0}}},
    // The pre-scan steers the line sensor onto row 0, and the spot 1.3 mm beside it takes in the next row.
    {"RowsOfOneColourOnASpotBesideTheLineSensor",
     {.rows = 4,
      .columns = 38,
      .patchWidthMm = 5,
      .patchHeightMm = 5,
      .colourAt = [](int row, int) { return Tint(3 * row + 1); }},
     {.skew = -0.022},
     {.spectrometerOffsetMm = {11.84, 1.3}}},
    // Here it lies 1.9 mm above a row of near-black patches, and takes in the paper above them; a chart as a
    // sweep drew it, on a wide instrument.
    {"ShadowsInOneRowOnASpotBesideTheLineSensor",
     {.kind = ChartKind::WithBarcode,
      .rows = 1,
      .columns = 25,
      .patchWidthMm = 6.6000000000000005,
      .patchHeightMm = 6,
      .markToPatchesMm = 11.199999999999999,
      .barcodeText = "XX",
      .paper = BrightenedPaper(),
      .colourAt = [](int, int column) { return Shadow(column); }},
     {.skew = 0.038219143955249155,
      .shift = {2.9790777247399092, -0.092219824902713299},
      .feedScale = 0.98846507233567538},
     {.firmware = Firmware::V00_06,
      .options = 0x63,
      .spectrometerOffsetMm = {13.25, -1.88},
      .noise = 0.71541264466941357,
      .seed = 2167}},
    {"LargePatchesOnTintedPaper",
     {.rows = 3, .columns = 8, .patchWidthMm = 14, .patchHeightMm = 11, .paper = TintedPaper()},
     {.skew = 0.02}},
    {"NarrowestPatches", {.rows = 2, .columns = 30, .patchWidthMm = 4.9}},
    // The pre-scan's reverse scan of row 0 has no mark to go by. Its first mark must be the right one, also
    // where the left one lies more than a marker distance from the scan's end.
    {"NarrowChartShiftedRight",
     {.rows = 1, .columns = 2, .patchWidthMm = 5.5, .patchHeightMm = 5.6},
     {.skew = -0.01, .shift = {2.4, 0.0}}},
    {"NarrowSelfDescribingChartWithRectangularMarks",
     {.kind = ChartKind::SelfDescribing,
      .rows = 2,
      .columns = 2,
      .patchWidthMm = 6.25,
      .patchHeightMm = 6,
      .markShape = MarkShape::Rectangle,
      .paper = BrightenedPaper()},
     {.skew = -0.04, .shift = {0.8, 1.2}}},
    // Nor may the right one be cut off where the left lies close to the sheet's edge.
    {"NarrowSelfDescribingChartShiftedLeft",
     {.kind = ChartKind::SelfDescribing, .rows = 2, .columns = 2, .patchWidthMm = 6.25, .patchHeightMm = 6},
     {.skew = 0.04, .shift = {-1.5, 0.0}}},
    // A self-describing chart's bar is short, and its right mark lies far beyond the bar's end, where the
    // skew has carried the row more than a row's height down.
    {"WideSelfDescribingChartFarBeyondItsBar",
     {.kind = ChartKind::SelfDescribing, .rows = 3, .columns = 14, .patchWidthMm = 21.25, .patchHeightMm = 8},
     {.skew = 0.045},
     {.options = kPlain | Option::kWide}},
};

class Charts : public testing::TestWithParam<Case> {};

TEST_P(Charts, GiveThePrintedColours)
{
    const Case& test = GetParam();
    Library library(test.model);
    const PrintedChart chart = PrintChart(test.layout);
    SetOption("MeasurementFlow", test.uvCycle ? "1" : "0");

    ASSERT_TRUE(library.Measure(chart, test.placement));

    const testing::AssertionResult matches = MatchesPrint(chart);
    EXPECT_TRUE(matches);
    std::cout << test.name << ": " << matches.message() << "\n";
    if (test.uvCycle) {
        EXPECT_TRUE(MatchesPrintWithUv(chart, test.model));
    }
    EXPECT_EQ(VORA_GetBarcodeText(), test.layout.barcodeText);
    EXPECT_TRUE(library->GetState().IsParked());
    EXPECT_FALSE(library->GetState().sheetPresent);
}

INSTANTIATE_TEST_SUITE_P(, Charts, testing::ValuesIn(kCases), testing::PrintToStringParamName());

// The barcode does not tell the sheet's width: it counts as the widest that a chart definition may have.
TEST(ChartRows, SelfDescribingChartIsAsWideAsADefinitionMayBe)
{
    for (const auto& [options, width] : {std::pair{kPlain, 230.0f}, {kPlain | Option::kWide, 330.0f}}) {
        Library library({.options = static_cast<std::uint16_t>(options)});
        const PrintedChart chart = PrintChart({.kind = ChartKind::SelfDescribing, .rows = 2, .columns = 20});
        ASSERT_TRUE(library.PreScan(chart, {.skew = 0.01}));
        EXPECT_EQ(std::stof(GetOption("ChartSizeX")), width);
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_TRUE(MatchesPrint(chart));
    }
}

// A row's scan ends short of the head's travel: the right mark must lie within 219.8 mm of the sheet's left
// edge on a narrow instrument and within 322.6 mm on a wide one, as the sheet lies.
TEST(ChartRows, RightMarkIsReadWithinTheScansReachOnly)
{
    struct Reach {
        Model model;
        ChartLayout layout;
        double rightMarkMm;
        double reachMm;
    };
    const Reach reaches[] = {
        {{.options = kPlain}, {.rows = 2, .columns = 33}, 220.0, 219.8},
        // Each millimetre that the spot lies further from the line sensor takes one off.
        {{.options = kPlain, .spectrometerOffsetMm = {13.0, 0.0}}, {.rows = 2, .columns = 33}, 220.0, 218.64},
        {{.options = kPlain | Option::kWide},
         {.rows = 2, .columns = 49, .markToPatchesMm = 9.5},
         320.0,
         322.6},
    };
    for (const auto& [model, layout, rightMarkMm, reachMm] : reaches) {
        const PrintedChart chart = PrintChart(layout);
        ASSERT_DOUBLE_EQ(chart.Mark(0, Side::Right).x, rightMarkMm);
        for (const double beyondMm : {-0.3, 0.3}) {
            Library library(model);
            const Placement placement{.shift = {reachMm + beyondMm - rightMarkMm, 0.0}};
            if (beyondMm < 0) {
                ASSERT_TRUE(library.Measure(chart, placement)) << reachMm;
                EXPECT_TRUE(MatchesPrint(chart));
            } else {
                EXPECT_FALSE(library.Measure(chart, placement)) << reachMm;
                EXPECT_THAT(LastError(), Is(26000, HasSubstr("chart line 0: marks not found"))) << reachMm;
            }
        }
    }
}

// The line sensor follows the bar from where it is looked for to both its ends, and on a skewed sheet loses
// it after about 5 mm of drift: at 5 %, about 100 mm. Types 0 and 40 are looked for in the middle of the
// sheet, on a wide instrument at 98 mm for a sheet 196 to 236 mm wide, and type 41 30 mm from the left edge.
TEST(ChartRows, StartBarIsFollowedWithinItsReachOnly)
{
    struct Reach {
        const char* name;
        std::uint16_t options;
        ChartLayout layout;
        double skew;
        const char* failure;  // none when it reads
    };
    const auto selfDescribing = [](double barLengthMm) {
        ChartLayout layout = kEightMillimetrePatches;
        layout.barLengthMm = barLengthMm;
        return layout;
    };
    const auto lookedForAside = [](double barLengthMm) {
        return ChartLayout{.rows = 2, .columns = 30, .patchWidthMm = 6.5, .barLengthMm = barLengthMm};
    };
    const Reach reaches[] = {
        {"type 41, 112 mm", kPlain, selfDescribing(112), 0.05, nullptr},
        {"type 41, 116 mm", kPlain, selfDescribing(116), 0.05, "right side of bar not found"},
        {"type 41, 122 mm", kPlain, selfDescribing(122), -0.05, nullptr},
        {"type 41, 124 mm", kPlain, selfDescribing(124), -0.05, "top right edge of bar not found"},
        {"type 41, 112 mm, wide", kPlain | Option::kWide, selfDescribing(112), 0.05, nullptr},
        {"type 41, 116 mm, wide", kPlain | Option::kWide, selfDescribing(116), 0.05,
         "right side of bar not found"},
        {"centred, 200 mm", kPlain, lookedForAside(200), 0.049, nullptr},
        {"centred, 200 mm, other way", kPlain, lookedForAside(200), -0.049, nullptr},
        {"to 201 mm, wide", kPlain | Option::kWide, lookedForAside(186), 0.05, nullptr},
        {"to 202 mm, wide", kPlain | Option::kWide, lookedForAside(187), 0.05, "right side of bar not found"},
    };
    for (const auto& [name, options, layout, skew, failure] : reaches) {
        Library library({.options = options});
        const PrintedChart chart = PrintChart(layout);
        if (failure == nullptr) {
            EXPECT_TRUE(library.Measure(chart, {.skew = skew}) && MatchesPrint(chart))
                << name << ": " << LastError();
        } else {
            EXPECT_FALSE(library.PreScan(chart, {.skew = skew})) << name;
            EXPECT_THAT(LastError(), Is(24001, HasSubstr(failure))) << name;
        }
    }
}

// Every second row is scanned from right to left and ends at the head's home, 20.84 mm left of the sheet's
// left edge. Its left mark reads up to 15 mm left of that edge, as the row lies in the instrument: here that
// of row 13, brought left by the skew 326 mm down the sheet.
TEST(ChartRows, LeftMarkIsReadWithinTheScansReachOnly)
{
    struct Reach {
        Model model;
        double reachMm;
    };
    const Reach reaches[] = {
        {{.options = kPlain}, 15.0},
        {{.options = kPlain | Option::kWide}, 15.0},
        // Each millimetre that the spot lies nearer the line sensor takes one off.
        {{.options = kPlain, .spectrometerOffsetMm = {10.0, 0.0}}, 13.16},
    };
    constexpr double kSkew = 0.04;
    const PrintedChart chart =
        PrintChart({.rows = 14, .columns = 8, .patchWidthMm = 10, .patchHeightMm = 20});
    const Point mark = chart.Mark(13, Side::Left);
    ASSERT_DOUBLE_EQ(mark.y, 326.0);
    // The sheet turns about its top left corner.
    const double turnedMm = (mark.x - mark.y * kSkew) / std::hypot(1.0, kSkew);
    for (const auto& [model, reachMm] : reaches) {
        for (const double beyondMm : {-0.3, 0.3}) {
            Library library(model);
            const Placement placement{.skew = kSkew, .shift = {-reachMm - beyondMm - turnedMm, 0.0}};
            if (beyondMm < 0) {
                ASSERT_TRUE(library.Measure(chart, placement)) << reachMm;
                EXPECT_TRUE(MatchesPrint(chart));
            } else {
                EXPECT_FALSE(library.Measure(chart, placement)) << reachMm;
                EXPECT_THAT(LastError(), Is(26000, HasSubstr("chart line 13: marks not found"))) << reachMm;
            }
        }
    }
}

// With the head at y 0, the middle of the line sensor lies on the leading edge of a sheet fed in fully, and
// the instrument notices a sheet whose edge lies up to 8 mm further in where the sensor looks. A sheet whose
// rows fall to the left has its edge that much further in there: the skew times the place's distance from the
// left edge.
TEST(PaperDetection, SheetIsNoticedWithinTheLineSensorsReachOnly)
{
    constexpr double kReachMm = 8.0;
    constexpr double kSkew = 0.045;
    struct Look {
        std::uint16_t options;
        ChartLayout layout;
        double fromLeftEdgeMm;
    };
    const Look looks[] = {
        {kPlain, {.rows = 1, .columns = 33}, 113.5},                     // the middle of a sheet 227 mm wide
        {kPlain, {.rows = 1, .columns = 20, .patchWidthMm = 7}, 69.16},  // 90 mm from home, not 105.34
        {kPlain | Option::kWide, {.rows = 1, .columns = 33}, 97.86},     // 118.7 mm from home
        {kPlain,
         {.kind = ChartKind::SelfDescribing, .rows = 1, .barcodeText = "AB"},
         19.16},  // 40 mm from home
    };
    for (const auto& [options, layout, fromLeftEdgeMm] : looks) {
        const PrintedChart chart = PrintChart(layout);
        for (const double beyondMm : {-0.3, 0.3}) {
            Library library({.options = options});
            Define(chart.definition);
            ASSERT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
            library->Feed(chart.sheet,
                          {.skew = kSkew, .shift = {0.0, kReachMm + beyondMm - kSkew * fromLeftEdgeMm}});
            EXPECT_EQ(VORA_IsChartInserted(), beyondMm < 0 ? VORA_OK : VORA_NO_CHART) << fromLeftEdgeMm;
        }
    }
}

// The widest chart that a narrow instrument accepts reads only if its rows fall to the left.
TEST(ChartRows, WidestNarrowChartLyingStraightIsRefused)
{
    Library library;
    ASSERT_FALSE(library.Measure(PrintChart({.rows = 5, .columns = 33})));
    EXPECT_THAT(LastError(), Is(26000, HasSubstr("chart line 0: marks not found")));
}

// What a new user measures first: the sheet that the operator feeds whenever the instrument waits for one.
TEST(DemoSheet, NeedsNoDefinitionAndGivesItsPrintedColours)
{
    Library library;
    library->SetOperator(DemoSheet);
    SetOption("ChartType", "41");
    SetOption("MeasurementFlow", "1");
    std::int32_t inserted = VORA_NO_CHART;
    for (int wait = 0; wait < 3 && inserted == VORA_NO_CHART; ++wait)
        inserted = VORA_IsChartInserted();
    ASSERT_EQ(inserted, VORA_OK);
    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));

    const PrintedChart demo = DemoChart();
    EXPECT_GE(demo.layout.rows, 8);
    EXPECT_GE(demo.layout.columns, 16);
    EXPECT_STREQ(VORA_GetBarcodeText(), "VORA DEMO");
    EXPECT_TRUE(MatchesPrintWithUv(demo));
}

// The README gives these options, so that an application can try chart types 0 and 40 on the demo sheet.
TEST(DemoSheet, ReadsAsPlainAndTextBarcodeChartsWithTheDefinitionThatTheReadmeGives)
{
    const Definition published = PublishedDemoDefinition();
    for (const ChartKind kind : {ChartKind::Plain, ChartKind::WithBarcode}) {
        Library library;
        PrintedChart demo = DemoChart();
        demo.definition = {{"ChartType", static_cast<double>(kind)}};
        demo.definition.insert(demo.definition.end(), published.begin(), published.end());
        ASSERT_TRUE(library.Measure(demo, DemoSheet().placement)) << static_cast<int>(kind);
        EXPECT_TRUE(MatchesPrint(demo)) << static_cast<int>(kind);
        EXPECT_STREQ(VORA_GetBarcodeText(), kind == ChartKind::Plain ? "" : "08100808VORA DEMO");
    }
}

TEST(ChartRows, RectangularMarksAndTheCentroidSearchServeAsWell)
{
    Library library;
    const PrintedChart chart = PrintChart({.markShape = MarkShape::Rectangle});
    SetOption("24044", "1");
    ASSERT_TRUE(library.Measure(chart, {.skew = 0.01}));
    EXPECT_TRUE(MatchesPrint(chart));
}

PrintedChart PrintWithRectangles(ChartLayout layout)
{
    layout.markShape = MarkShape::Rectangle;
    return PrintChart(layout);
}

Cmyk NearBlack(int /*row*/, int /*column*/)
{
    return {0.8, 0.8, 0.8, 1.0};
}

// Two columns on an instrument whose spot lies far from the usual offset, which moves it along the row
// against the marks, with twice a sound instrument's noise.
ChartLayout TwoColumnsOf(double patchWidthMm)
{
    return {.rows = 24,
            .columns = 2,
            .patchWidthMm = patchWidthMm,
            .patchHeightMm = 23.9,
            .markToPatchesMm = 7.7,
            .paper = TintedPaper(),
            .seed = 4525};
}
const Placement kTwoColumnsPlacement{.skew = 0.00887, .shift = {-2.963, 2.202}, .feedScale = 0.98812};
const Model kFarOffSpot{
    .firmware = Firmware::V03_01, .spectrometerOffsetMm = {13.96, 2.65}, .noise = 1.95, .seed = 4525};

// A rectangle's centre is found as the mean of the centres of the lines of the sensor's image that cross it,
// each counted once, and a line that the mark's skewed end only grazes has its centre far off. So rectangles
// need more room than rhombi: rows at least 5.4 mm high, whose scans may miss their marks by 0.4 mm; patches
// as wide, whose spot leaves room for a mark placed a little off; and marks 25.5 mm apart, since the search
// for the second mark begins 21 mm short of 92 % of their distance beyond the first, and finds the first
// again below 25.1 mm.
TEST(ChartRows, RectangularMarksNeedLargerPatchesAndMarksFurtherApart)
{
    struct Rule {
        const char* name;
        ChartLayout layout;
        Placement placement;
        Model model{};
        Failure refusal{};  // none where the chart reads
    };
    const Rule rules[] = {
        {"rows of 5.4 mm",
         {.rows = 40, .columns = 20, .patchWidthMm = 5.4, .patchHeightMm = 5.4},
         {.skew = -0.02}},
        {"rows of 5 mm",
         {.rows = 40, .columns = 20, .patchWidthMm = 5, .patchHeightMm = 5},
         {.skew = -0.02},
         {},
         {28001, "mrkYDistRight out of limit"}},
        {"wide patches on rows of 5.4 mm",
         {.rows = 40, .columns = 15, .patchWidthMm = 12, .patchHeightMm = 5.4},
         {.skew = 0.049}},
        {"wide patches on rows of 5 mm",
         {.rows = 40, .columns = 15, .patchWidthMm = 12, .patchHeightMm = 5},
         {.skew = 0.045},
         {},
         {28001, "mrkYDist"}},
        {"dark patches 5.4 mm wide",
         {.rows = 8, .columns = 20, .patchWidthMm = 5.4, .patchHeightMm = 8, .colourAt = NearBlack},
         {.skew = 0.012, .shift = {-0.3, 0.0}, .feedScale = 0.98}},
        {"two columns 5.4 mm wide, the spot far off", TwoColumnsOf(5.4), kTwoColumnsPlacement, kFarOffSpot},
        {"marks 25.5 mm apart",
         {.rows = 6, .columns = 2, .patchWidthMm = 5.4, .patchHeightMm = 12, .markToPatchesMm = 7.35},
         {}},
        {"marks 25 mm apart",
         {.rows = 6, .columns = 2, .patchWidthMm = 5, .patchHeightMm = 12},
         {},
         {},
         {28000, "alignment markerDistanceRev out of limit"}},
    };
    for (const auto& [name, layout, placement, model, refusal] : rules) {
        Library library(model);
        const PrintedChart chart = PrintWithRectangles(layout);
        if (refusal.code == Failure::kNothingThrown) {
            ASSERT_TRUE(library.Measure(chart, placement)) << name;
            EXPECT_TRUE(MatchesPrint(chart)) << name;
        } else {
            EXPECT_FALSE(library.Measure(chart, placement)) << name;
            EXPECT_THAT(LastError(), Is(refusal.code, HasSubstr(refusal.text))) << name;
        }
    }
}

// Narrower, the spot of a row's first or last patch, placed by rectangles, may take in the paper or the
// patch beside it, and read beyond what the README's tests allow.
TEST(ChartRows, PatchesNarrowerThanRectangularMarksNeedMayReadWrong)
{
    struct Beyond {
        const char* name;
        ChartLayout layout;
        Placement placement;
        Model model;
    };
    const Beyond cases[] = {
        {"near-black patches 5 mm wide",
         {.rows = 8, .columns = 20, .patchWidthMm = 5, .patchHeightMm = 8, .colourAt = NearBlack},
         {.skew = 0.012, .shift = {-0.3, 0.0}, .feedScale = 0.98},
         {.noise = 0}},
        {"two columns 4.9 mm wide, the spot far off", TwoColumnsOf(4.9), kTwoColumnsPlacement, kFarOffSpot},
    };
    for (const auto& [name, layout, placement, model] : cases) {
        Library library(model);
        const PrintedChart chart = PrintWithRectangles(layout);
        ASSERT_TRUE(library.Measure(chart, placement)) << name;
        const Deviation deviation = DeviationFromPrint(chart, "M2", TrueSpectrum);
        EXPECT_GT(deviation.worstDeltaE, 0.3) << name;
        EXPECT_LE(deviation.worstDeltaE, 1.1) << name;
        std::cout << name << ": worst dE2000 " << deviation.worstDeltaE << "\n";
    }
}

// A chart of 26 columns printed at this scale, with the definition of the chart printed at 100 %.
PrintedChart ScaledPrint(double scale)
{
    const auto print = [](double scale) {
        return PrintChart({.columns = 26,
                           .patchWidthMm = 7 * scale,
                           .patchHeightMm = 7 * scale,
                           .barLengthMm = 170 * scale,
                           .barToPatchesMm = 23 * scale,
                           .markToPatchesMm = 7.5 * scale});
    };
    PrintedChart chart = print(scale);
    chart.definition = print(1.0).definition;
    return chart;
}

TEST(ChartRows, PrintThatWasShrunkToFitThePageIsStillRead)
{
    Library library;
    const PrintedChart chart = ScaledPrint(0.96);
    ASSERT_TRUE(library.Measure(chart, {.skew = 0.01, .feedScale = 1.01}));
    EXPECT_TRUE(MatchesPrint(chart));
}

// A print is taken for scaled as a whole where its bar shows it and the distance to its first row bears that
// out, which the feed may stretch by 2 %. Its marks must then lie as far apart as the bar's scale puts them,
// within what the bar's length is measured to, and its patches where its marks put them, within what keeps
// the spot on the farthest patch.
TEST(ChartRows, PrintScaledAsAWholeIsReadWithTheMarksThatItsBarForetells)
{
    constexpr const char* kReads = nullptr;
    constexpr const char* kMarks = "alignment markerDistanceRev out of limit";
    constexpr const char* kPatches = "patches not where the definition puts them";
    struct Case {
        double scale;
        double feedScale;
        double skew;
        double markDistanceOffMm;  // in the definition
        const char* refusal;
    };
    for (const auto& [scale, feedScale, skew, off, refusal] :
         {Case{0.97, 0.98, 0.02, 0.0, kReads},
          {0.97, 1.02, 0.02, 0.0, kReads},
          {1.03, 0.98, 0.02, 0.0, kReads},
          {1.03, 1.02, 0.02, 0.0, kReads},
          {0.97, 1.0, 0.045, 0.0, kReads},  // its bar reads short
          {0.97, 1.0, 0.02, 0.4, kReads},
          {0.97, 1.0, 0.02, -0.4, kReads},
          {1.03, 1.0, 0.02, 0.4, kReads},
          {1.03, 1.0, 0.02, -0.4, kReads},
          {0.97, 1.0, 0.02, 0.6, kPatches},
          {0.97, 1.0, 0.02, -0.6, kPatches},
          {0.97, 1.0, 0.02, -1.0, kPatches},
          {1.03, 1.0, 0.02, 0.6, kPatches},
          {1.03, 1.0, 0.02, -0.6, kPatches},
          {1.03, 1.0, 0.02, 1.2, kPatches},
          {0.97, 1.0, 0.02, -1.2, kMarks},
          {0.97, 1.0, 0.02, 2.0, kMarks},
          {0.97, 1.0, 0.02, -2.0, kMarks}}) {
        Library library;
        PrintedChart chart = ScaledPrint(scale);
        chart.definition.emplace_back("MarkerDistance", chart.layout.MarkDistanceMm() / scale + off);
        const std::string what = "printed at " + std::to_string(scale) + ", fed " +
                                 std::to_string(feedScale) + ", skew " + std::to_string(skew) +
                                 ", marks defined " + std::to_string(off) + " mm off";
        ASSERT_EQ(library.Measure(chart, {.skew = skew, .feedScale = feedScale}), refusal == kReads) << what;
        if (refusal == kReads)
            EXPECT_TRUE(MatchesPrint(chart)) << what;
        else
            EXPECT_THAT(LastError(), Is(28000, HasSubstr(refusal))) << what;
    }
}

TEST(ChartRows, KwpaCorrectionFollowsItsTable)
{
    Library library({.options = 0});
    const PrintedChart chart = PrintChart({});
    ASSERT_TRUE(library.Measure(chart));

    const Deviation corrected =
        DeviationFromPrint(chart, "M2", [](const Ink& ink) { return WithKwpa(TrueSpectrum(ink)); });
    EXPECT_LE(corrected.meanDeltaE, 0.1);
    EXPECT_LE(corrected.worstDeltaE, 0.3);
    std::cout << "KWPA: mean dE2000 " << corrected.meanDeltaE << ", worst " << corrected.worstDeltaE << "\n";
    EXPECT_FALSE(MatchesPrint(chart)) << "the correction is too small to be seen by this test";
}

TEST(ChartRows, ArePairByPairWhatTheyAreAtOnce)
{
    Library library;
    const PrintedChart chart = PrintChart({.rows = 5, .paper = BrightenedPaper()});
    SetOption("MeasurementFlow", "1");
    ASSERT_TRUE(library.PreScan(chart, {.skew = -0.015}));

    for (const int rows : {2, 4, 5}) {
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
        EXPECT_EQ(TryToRead(rows - 1, "M1"), VORA_OK);
        EXPECT_EQ(TryToRead(rows, "M1"), VORA_ERROR_NO_RESULT);
        EXPECT_EQ(library->GetState().IsParked(), rows == 5);
        EXPECT_STREQ(VORA_GetSerialNumber(), "4711");
    }
    EXPECT_TRUE(MatchesPrintWithUv(chart));
}

TEST(ChartRows, ChartsFollowOneAnother)
{
    Library library;
    for (const ChartLayout& layout : std::vector<ChartLayout>{
             {.rows = 5},
             {.kind = ChartKind::SelfDescribing, .rows = 2, .columns = 25, .seed = 2},
             {.rows = 3, .columns = 6, .patchHeightMm = 9, .markShape = MarkShape::Rectangle, .seed = 3}}) {
        const PrintedChart chart = PrintChart(layout);
        ASSERT_TRUE(library.Measure(chart));
        EXPECT_TRUE(MatchesPrint(chart));
    }
}

TEST(ChartRows, EndlessModeKeepsTheSheetAndMeasuresItAgain)
{
    Library library;
    const PrintedChart chart = PrintChart({.rows = 3, .barToPatchesMm = 12});
    SetOption("EndlessMeasurement", "1");
    ASSERT_TRUE(Succeeds(VORA_MoveHome()));
    Define(chart.definition);
    ASSERT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
    library->Feed(chart.sheet);

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Succeeds(VORA_IsChartInserted())) << round;
        ASSERT_TRUE(Succeeds(VORA_TriggerPreScan())) << round;
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1))) << round;
        EXPECT_TRUE(MatchesPrint(chart));
        EXPECT_TRUE(library->GetState().sheetPresent);
    }
}

// The sheet that endless mode has kept lies where its count no longer starts at its edge, or where that says
// it is home: 40 mm above row 0 after a chart, or back where it was fed after a pre-scan that failed on a new
// sheet. It is given back wherever it lies.
TEST(ChartRows, SheetKeptInEndlessModeIsReturnedOnceTheModeIsOff)
{
    const PrintedChart chart = PrintChart({.rows = 3, .barToPatchesMm = 12});
    for (const bool measured : {true, false}) {
        SCOPED_TRACE(measured ? "after a chart" : "after a failed pre-scan");
        Library library;
        SetOption("EndlessMeasurement", "1");
        if (measured) {
            ASSERT_TRUE(library.Measure(chart));
        } else {
            Define(chart.definition);
            SetOption("LargeBarSizeY", "9");
            ASSERT_TRUE(library.Feed(chart.sheet));
            ASSERT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART);
            ASSERT_THAT(LastError(), Is(24000));
            ASSERT_TRUE(library->GetState().sheetPresent);
        }
        SetOption("EndlessMeasurement", "0");
        ASSERT_TRUE(Succeeds(VORA_MoveHome()));
        EXPECT_FALSE(library->GetState().sheetPresent);
        EXPECT_TRUE(library->GetState().IsParked());

        ASSERT_TRUE(library.Measure(chart));
        EXPECT_TRUE(MatchesPrint(chart));
        EXPECT_FALSE(library->GetState().sheetPresent);
    }
}

// The sheet is wound back to a fixed distance above row 0, but never past its bar's upper edge: wherever row
// 0 lies, the next pre-scan finds the bar again.
TEST(ChartRows, EndlessModeFindsTheBarAgainHoweverFarBelowItRow0Lies)
{
    for (const double barToRow0Mm : {37.0, 37.5, 38.0, 40.0, 45.0, 60.0}) {
        SCOPED_TRACE(testing::Message() << barToRow0Mm << " mm from the bar to row 0");
        Library library;
        const PrintedChart chart = PrintChart({.rows = 3, .barToPatchesMm = barToRow0Mm - 3});
        SetOption("EndlessMeasurement", "1");
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(round == 0 ? library.Measure(chart)
                                   : Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                                         Succeeds(VORA_TriggerMeasurement(1)))
                << "round " << round;
            EXPECT_TRUE(MatchesPrint(chart)) << "round " << round;
            const double barTopMm = chart.bar.centre.y - chart.bar.height / 2;
            EXPECT_NEAR(library->GetState().feedMm, std::min(chart.firstMark.y - 40, barTopMm - 3), 0.3)
                << "round " << round;
        }
    }
}

// The line sensor comes to lie 40 mm of the sheet's above row 0, however the feed runs: the count of a long
// chart that the feed stretches would otherwise take it back too short or too far.
TEST(ChartRows, EndlessModeWindsTheSheetBackTo40MmAboveRow0)
{
    for (const auto& [rows, feedScale] : {std::pair{3, 1.0}, {6, 1.0}, {20, 1.02}, {20, 0.98}}) {
        SCOPED_TRACE(testing::Message() << rows << " rows fed at " << feedScale);
        Library library;
        const PrintedChart chart = PrintChart({.rows = rows, .barToPatchesMm = 30});
        SetOption("EndlessMeasurement", "1");
        ASSERT_TRUE(library.Measure(chart, {.feedScale = feedScale}));
        EXPECT_NEAR(library->GetState().feedMm / feedScale, chart.firstMark.y - 40, 0.3);

        ASSERT_TRUE(Succeeds(VORA_IsChartInserted()));
        ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_TRUE(MatchesPrint(chart));
    }
}

// A pre-scan that fails in endless mode takes the sheet back to where it started, wherever the head has
// stopped, so that the sheet is measured once the definition is mended. A sheet that is already in may have
// been left anywhere down its length: by a pre-scan, or by the first two rows.
TEST(ChartRows, EndlessModeGoesOnAtTheWaitAfterAFailedPreScan)
{
    struct Spoilt {
        OptionText option;
        int code;
    };
    const Spoilt spoilts[] = {
        {{"MarkerDistance", 120}, 21005},   // before anything moves
        {{"LargeBarSizeY", 9}, 24000},      // on the bar's line
        {{"DistToFirstLineY", 40}, 28000},  // on row 0's line
    };
    enum class Before { NewSheet, Chart, PreScan, TwoRows };
    const std::pair<Before, const char*> befores[] = {{Before::NewSheet, " on a new sheet"},
                                                      {Before::Chart, " after a chart"},
                                                      {Before::PreScan, " after a pre-scan"},
                                                      {Before::TwoRows, " after two rows"}};
    for (const auto& [before, name] : befores) {
        for (const auto& [option, code] : spoilts) {
            const std::string where = option.name + name;
            Library library;
            const PrintedChart chart = PrintChart({.rows = 3, .barToPatchesMm = 12});
            SetOption("EndlessMeasurement", "1");
            Define(chart.definition);
            ASSERT_TRUE(library.Feed(chart.sheet)) << where;
            if (before != Before::NewSheet) {
                ASSERT_TRUE(Succeeds(VORA_TriggerPreScan())) << where;
            }
            if (before == Before::Chart || before == Before::TwoRows) {
                ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(before == Before::Chart))) << where;
            }
            ASSERT_TRUE(Succeeds(VORA_IsChartInserted())) << where;
            const double feedMm = library->GetState().feedMm;

            SetOption(option.name, option.value);
            EXPECT_NE(VORA_TriggerPreScan(), VORA_OK) << where;
            EXPECT_THAT(LastError(), Is(code)) << where;
            EXPECT_NEAR(library->GetState().feedMm, feedMm, 0.1) << where;

            Define(chart.definition);
            ASSERT_TRUE(Succeeds(VORA_IsChartInserted())) << where;
            ASSERT_TRUE(Succeeds(VORA_TriggerPreScan())) << where;
            ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1))) << where;
            EXPECT_TRUE(MatchesPrint(chart)) << where;
        }
    }
}

// A failed row is cleaned up twice, and the sheet must be wound back once only: it stays in, 40 mm above row
// 0 as after the last row, or above its bar where that lies lower, wherever the failure has left the head,
// and is measured again.
TEST(ChartRows, EndlessModeGoesOnAtTheWaitAfterAFailedRow)
{
    for (const double barToRow0Mm : {15.0, 37.0, 38.0, 45.0}) {
        Library library;
        PrintedChart chart = PrintChart({.rows = 6, .barToPatchesMm = barToRow0Mm - 3});
        EraseMark(chart, 3, Side::Right);
        SetOption("EndlessMeasurement", "1");
        ASSERT_TRUE(library.PreScan(chart)) << barToRow0Mm;
        EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_CHART) << barToRow0Mm;
        EXPECT_THAT(LastError(), Is(26000)) << barToRow0Mm;

        ASSERT_TRUE(Succeeds(VORA_IsChartInserted())) << barToRow0Mm;
        ASSERT_TRUE(Succeeds(VORA_TriggerPreScan())) << barToRow0Mm;
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0))) << barToRow0Mm;
        EXPECT_THAT(ReadSpectrum(1, 5), IsSpectrum(chart.PatchSpectrum(1, 5))) << barToRow0Mm;
    }
}

TEST(ChartRows, InstrumentWithoutAD50SpectrumHasNoM1Rows)
{
    for (const int options : {Option::kUvLamp | Option::kUvWavelength, Option::kUvLamp | Option::kD50}) {
        Library library({.options = static_cast<std::uint16_t>(options)});
        SetOption("MeasurementFlow", "1");
        ASSERT_TRUE(library.Measure(PrintChart({.rows = 1})));
        EXPECT_EQ(TryToRead(0, "M0"), VORA_OK);
        EXPECT_EQ(TryToRead(0, "M1"), VORA_ERROR_NO_RESULT);
    }
}

TEST(ChartRows, AgedUvLampLeavesTheVioletBandsRight)
{
    Library library({.uvLampStrength = 0.7});
    const PrintedChart chart = PrintChart(
        {.rows = 1, .columns = 2, .paper = NeutralInk(0.8), .colourAt = [](int, int) { return Cmyk{}; }});
    SetOption("MeasurementFlow", "1");
    ASSERT_TRUE(library.Measure(chart));
    EXPECT_THAT(ReadSpectrum(0, 0, "M0"), IsSpectrum(chart.PatchSpectrum(0, 0)));
}

TEST(CallOrder, MeasurementNeedsThePreScanOfThisSheet)
{
    Library library;
    const PrintedChart chart = PrintChart({.rows = 4});
    const auto expectRefusal = [&](const char* when) {
        library->ClearTranscript();
        EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_CHART) << when;
        EXPECT_THAT(LastError(), Is(16000)) << when;
        EXPECT_THAT(library->Commands(), testing::ElementsAre("L r 00")) << when;
    };

    Define(chart.definition);
    ASSERT_TRUE(library.Feed(chart.sheet));
    expectRefusal("before the pre-scan");

    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    expectRefusal("after the last row");
    EXPECT_TRUE(MatchesPrint(chart));

    ASSERT_TRUE(library.PreScan(chart));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
    ASSERT_TRUE(library.Feed(chart.sheet));
    expectRefusal("on another sheet");
}

TEST(CallOrder, PreScanNeedsTheWaitForTheSheet)
{
    Library library;
    Define(PrintChart({}).definition);
    EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART);
    EXPECT_THAT(LastError(), Is(16000, HasSubstr("scanner not initialized before scan")));

    // Parking ends the wait, although it leaves the same counts as a reset.
    ASSERT_TRUE(library.Feed(PrintChart({}).sheet));
    ASSERT_TRUE(Succeeds(VORA_MoveHome()));
    EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART);
    EXPECT_THAT(LastError(), Is(16000));
}

// Refused before it starts, the pre-scan is no new chart: the last chart's rows stay, and so does the sheet,
// which in endless mode is still in the instrument.
TEST(CallOrder, PreScanRefusedForWantOfTheWaitKeepsTheLastChart)
{
    for (const std::string endless : {"0", "1"}) {
        Library library;
        const PrintedChart chart = PrintChart({.rows = 3, .barToPatchesMm = 12});
        SetOption("EndlessMeasurement", endless);
        ASSERT_TRUE(library.Measure(chart)) << "endless " << endless;
        const double feedMm = library->GetState().feedMm;
        library->ClearTranscript();

        EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART) << "endless " << endless;
        EXPECT_THAT(LastError(), Is(16000, HasSubstr("scanner not initialized before scan")));
        EXPECT_THAT(library->Commands(), testing::ElementsAre("L r 00")) << "endless " << endless;
        EXPECT_EQ(library->GetState().feedMm, feedMm) << "endless " << endless;
        EXPECT_TRUE(MatchesPrint(chart)) << "endless " << endless;

        if (endless == "1")
            ASSERT_TRUE(Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                        Succeeds(VORA_TriggerMeasurement(1)));
        else
            ASSERT_TRUE(library.Measure(chart));
        EXPECT_TRUE(MatchesPrint(chart)) << "endless " << endless;
    }
}

TEST(CallOrder, SheetThatWasAlreadyInIsEjected)
{
    Library library;
    library->Feed(PrintChart({}).sheet);
    EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
    EXPECT_FALSE(library->GetState().sheetPresent);
}

}  // namespace
