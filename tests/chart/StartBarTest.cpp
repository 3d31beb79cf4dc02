/*
 * Checks the two searches that locate the start bar of a chart: one along a vertical line, which
 * gives thickness and centre, and one along a horizontal line, which gives the corners and the
 * skew. The tests of whole searches first fill the fixture's scanner, from a printed sheet or from
 * a function of sample and diode; Search or DetectSkew then copies that scan into preScan as step
 * 0 or 1 and searches the copy. Made-up scans pin the limits down to a single sample, diode or
 * attempt. Options, skew and log level are fixture state and must be set before the call that
 * depends on them.
 */
#include "ChartFixture.h"

#include "virtual-instrument/sheets/Flaws.h"

#include <algorithm>
#include <cmath>

namespace ChartTests {
namespace {

using Orvandel::IsWithin;
using testing::ElementsAre;
using testing::Optional;

class StartBarSearch : public ChartFixture {
protected:
    StartBar Search(float nominalWidth)
    {
        preScan.CopyStep(0, &scanner, SamplingCheck::Run);
        return preScan.SearchStartbalken(0, &scanner, nominalWidth);
    }

    BarSkew DetectSkew(const LevelTriple& levels = {})
    {
        preScan.CopyStep(1, &scanner, SamplingCheck::Run);
        // Set between copy and search, so that the search starts from the levels given here,
        // whatever the copy has left in the line.
        preScan.GetPrescanZeile(1).SetLevels(levels);
        return preScan.DetectSchraegeDesBalkens(1, &scanner);
    }

    // The largest errors of thickness and skew, in mm and as a slope.
    struct Worst {
        double width = 0;
        double skew = 0;
    };

    // Both steps, the second along the line that the first has found.
    void ExpectBarIsFound(const ChartLayout& layout, double phaseMm, Worst& worst)
    {
        const PrintedChart chart = PrintChart(layout);
        // Positions are found in machine coordinates, so the chart's own centre and ends are
        // converted before they serve as expected values.
        const Point centre = InMachine(chart.bar.centre);
        const Point left = InMachine({chart.bar.Left(), chart.bar.centre.y});
        const Point right = InMachine({chart.bar.Right(), chart.bar.centre.y});
        Define(chart);

        Scan(chart.sheet, {centre.x, 3 + phaseMm}, {centre.x, 110});
        const StartBar bar = Search(layout.barHeightMm);
        EXPECT_NEAR(bar.width, layout.barHeightMm, 0.2);
        EXPECT_NEAR(bar.centre.x, centre.x, 0.001);
        EXPECT_NEAR(bar.centre.y, centre.y, kStepMm + 0.1);  // a sample's Y is not interpolated

        // The second scan runs at the height just measured and not at the true one, so an error of
        // the first step carries over into the second.
        Scan(chart.sheet, {phaseMm, bar.centre.y}, {chart.sheet.Width() + 40, bar.centre.y});
        const BarSkew found = DetectSkew(preScan.GetPrescanZeile(0).GetLevels());
        EXPECT_NEAR(found.width, layout.barHeightMm, 0.2);
        EXPECT_NEAR(found.corners.Slope(), skew, 0.001);
        worst = {std::max({worst.width, std::abs(bar.width - layout.barHeightMm),
                           std::abs(found.width - layout.barHeightMm)}),
                 std::max(worst.skew, std::abs(found.corners.Slope() - skew))};
        EXPECT_NEAR(found.corners.leftX, left.x, 0.2);
        EXPECT_NEAR(found.corners.rightX, right.x, 0.2);
        // The centre line is measured 4 mm inside each end, which costs a short bar more of its skew.
        EXPECT_NEAR(found.corners.leftY, left.y, 0.1);
        EXPECT_NEAR(found.corners.rightY, right.y, 0.1);
    }

    // A bar from sample 50 to sample 149, whose thickness in diodes changes half-way.
    void MakeUpBar(int leftDiodes, int rightDiodes, float leftPaper = kPaper, float rightPaper = kPaper)
    {
        // The option has to match the 100 samples painted below, 100 * 0.6949 = 69.49 mm, or the
        // search for the right edge fails.
        options->Set(OptionId::LargeBarSizeX, 100 * kStepMm);
        MakeUpScan(kForward, 200, [=](int sample, int diode) {
            const bool isLeft = sample < 100;
            const bool isBar =
                IsWithin(sample, 50, 149) && IsWithin(diode, 70 - (isLeft ? leftDiodes : rightDiodes), 69);
            return isBar ? kInk : isLeft ? leftPaper : rightPaper;
        });
    }
};

TEST_F(StartBarSearch, FindsThicknessAndSkewAtEveryPhase)
{
    int phase = 0;
    Worst worst;
    for (const double thickness : {4.0, 6.0, 10.0}) {
        for (const double slope : {-0.02, -0.007, 0.0, 0.013, 0.02}) {
            SCOPED_TRACE(testing::Message() << thickness << " mm, skew " << slope);
            skew = slope;
            // Each of the 3 * 5 cases shifts the scan by a further fifteenth of a step, from 0 to
            // 14/15. The multiplication by kStepMm comes first, since phase / 15 alone would be an
            // integer division that gives 0.
            ExpectBarIsFound({.rows = 1, .barHeightMm = thickness, .barLengthMm = 168.9},
                             kStepMm * phase++ / 15, worst);
        }
    }
    RecordProperty("worst", Orvandel::Concat(worst.width, " mm thickness, ", worst.skew, " skew"));
}

TEST_F(StartBarSearch, FindsAFaintBarAndOneOnGreyPaper)
{
    skew = 0.005;
    Worst worst;
    ExpectBarIsFound({.printInk = VirtualInstrument::FaintBlackInk()}, 0.1, worst);
    ExpectBarIsFound({.paper = VirtualInstrument::GreyPaper()}, 0.4, worst);
}

TEST_F(StartBarSearch, BlankSheetHasNoBar)
{
    SetLoggingLevel(2);
    Scan(VirtualInstrument::BlankSheet(), {100, 3}, {100, 110});
    EXPECT_FAILS(Search(6), 24000, "bar not found");
    Scan(VirtualInstrument::BlankSheet(), {0, 33}, {240, 33});
    EXPECT_FAILS(DetectSkew(), 24001, "top left edge of bar not found");
    // One failure for the first attempt and one for each of the six retries.
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "Schablone rastet links oben nicht ein"), 7);
}

TEST_F(StartBarSearch, PassesOverRunsOfTheWrongWidth)
{
    // The dark runs are 3, 5, 9 and 7 samples long, which at 0.6949 mm a step is 2.08, 3.47, 6.25
    // and 4.86 mm. For a nominal 5 mm the search has to pass over the first three and take the
    // last.
    MakeUpScan(kForward, 150, [](int sample, int) {
        const bool isDark =
            sample < 3 || IsWithin(sample, 20, 24) || IsWithin(sample, 40, 48) || IsWithin(sample, 70, 76);
        return isDark ? kInk : kPaper;
    });
    SetLoggingLevel(2);
    const StartBar bar = Search(5);
    EXPECT_NEAR(bar.width, 7 * kStepMm, 1e-4);
    EXPECT_NEAR(bar.centre.x, 73 * kStepMm, 1e-4);
    // The middle level is halfway between ink and paper, (0.05 + 0.9) / 2 = 0.475. After the
    // search the outer levels have moved half of the way towards it, to (0.05 + 0.475) / 2 =
    // 0.2625 and (0.9 + 0.475) / 2 = 0.6875.
    EXPECT_EQ(LogText("Trace.txt"),
              "\nSearchLevels\tnach AnalyzeVerticalScan\t0.05\t0.475\t0.9"
              "\nSearchLevels\tnach SearchStartbalken\t0.2625\t0.475\t0.6875"
              "\nPrSc 0\t---\t---\t---\t---\t69.5\t50.5\t76.5\t50.5\t50.7277\t0\t---\t---"
              "\t\tBalkenbreite=\t4.8643");
}

TEST_F(StartBarSearch, RetriesWithOtherLevelsSixTimes)
{
    // The grey halo counts as ink until the second retry lowers the threshold.
    const auto makeUp = [&](float halo) {
        MakeUpScan(kForward, 150, [=](int sample, int) {
            return IsWithin(sample, 70, 76) ? kInk : IsWithin(sample, 67, 79) ? halo : kPaper;
        });
    };
    SetLoggingLevel(2);
    // With the halo taken as ink the run covers samples 67 to 79, 13 * 0.6949 = 9.03 mm, which is
    // too wide for 5 mm.
    makeUp(0.45f);
    EXPECT_NEAR(Search(5).width, 5.2, 0.1);
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "neuer Versuch"), 2);

    // Starts the log again, so that the count below is that of the second search alone, 6 and not
    // 2 + 6.
    logger.CloseAll();
    makeUp(kInk);
    EXPECT_FAILS(Search(5), 24000, "prescan step 1: bar not found");
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "neuer Versuch"), 6);
}

TEST_F(StartBarSearch, EndsMustBeAboutEquallyThick)
{
    MakeUpBar(25, 37);
    // The thickness is the mean of both ends, (25 + 37) / 2 = 31 diodes. A difference of 12
    // diodes, 1.95 mm, still passes; one of 13, 2.11 mm, does not.
    EXPECT_NEAR(DetectSkew().width, 31 * 0.16215686, 0.02);
    MakeUpBar(25, 38);
    EXPECT_FAILS(DetectSkew(), 24001, "prescan step 2: bar not found");
}

TEST_F(StartBarSearch, BothCornersShareTheSevenAttempts)
{
    SetLoggingLevel(2);
    MakeUpBar(30, 30, 0.73f, 0.68f);  // bright from attempts 2 and 6 on
    EXPECT_NEAR(DetectSkew().corners.Width(), 100 * kStepMm, 0.5);

    logger.CloseAll();
    // Attempts count from 0. The left corner fits in attempt 2, after two failures, which leaves
    // attempts 2 to 6 for the right one. Paper of 0.6 is too dark in all five, so 2 + 5 = 7
    // failures are logged.
    MakeUpBar(30, 30, 0.73f, 0.6f);
    EXPECT_FAILS(DetectSkew(), 24001, "top right edge of bar not found");
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "rastet links"), 2);
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "rastet rechts"), 5);
}

TEST_F(StartBarSearch, OnlyASelfDescribingChartMayHaveABarOfAnyLength)
{
    MakeUpBar(30, 30);
    // Must follow MakeUpBar, which sets the same option to the true length of 69.49 mm.
    options->Set(OptionId::LargeBarSizeX, 30.0f);
    EXPECT_FAILS(DetectSkew(), 24001, "top right edge of bar not found");
    options->Set(OptionId::ChartType, ChartType::BarcodeChartinfo);
    EXPECT_NEAR(DetectSkew().corners.Width(), 100 * kStepMm, 0.1);
}

TEST_F(StartBarSearch, CoarseEdgeMustCrossBothCentreDiodesTogether)
{
    PrescanZeile step;
    const auto edge = [&](EdgeType type, int from, int darkAt51) {
        Paint(step, 20, [&](int sample, int diode) {
            return IsWithin(sample, diode == 51 ? darkAt51 : 4, 9) ? kInk : kPaper;
        });
        return quickSearch.SucheKanteGrob(type, &step, from);
    };
    // Starts one sample apart, at 4 and 5, are taken as one edge; starts two apart, at 4 and 6,
    // are not.
    EXPECT_THAT(edge(EdgeType::BarStart, 0, 5), Optional(ElementsAre(4, 5)));
    EXPECT_FALSE(edge(EdgeType::BarStart, 0, 6));
    EXPECT_THAT(edge(EdgeType::BarStart, 7, 4), Optional(ElementsAre(7, 7)));
    EXPECT_THAT(edge(EdgeType::BarEnd, 0, 4), Optional(ElementsAre(9, 9)));
    // Both bad arguments are reported in one exception. Sample 20 is the first one beyond the 20
    // that are painted.
    EXPECT_FAILS(edge(EdgeType{2}, 20, 4), 20002,
                 "unexpected number of searching marks (2)\nunexpected start sample (20)\n");
}

TEST_F(StartBarSearch, CornerTemplateToleratesTenGreyCellsAndNoLateBrightOne)
{
    // Start pixel 45 leaves one column to try.
    SetLoggingLevel(2);
    PrescanZeile step;
    const auto corner = [&](int spoiltCells, float spoilt) {
        Paint(step, 26, [](int sample, int diode) { return sample >= 12 && diode <= 52 ? kInk : kPaper; });
        for (int cell = 0; cell < spoiltCells; ++cell)
            step.samples[24 - cell].lineSensor[52] = spoilt;
        return quickSearch.SucheKanteObenLinks(&step, {0, 45});
    };
    // Grey of 0.5 lies between the black level 0.3 and the white level 0.75, so it misfits without
    // being bright. Ten such cells pass, but a single one as bright as paper does not. The cell
    // found lies two samples before the ink, which starts at 12.
    EXPECT_THAT(corner(10, 0.5f), Optional(GridCell{10, 45}));
    EXPECT_FALSE(corner(11, 0.5f));
    EXPECT_FALSE(corner(1, kPaper));
    EXPECT_FALSE(quickSearch.SucheKanteObenRechts(&step, {0, 45}));  // the bar would end far beyond
    // Each failure continues the line before.
    const std::string failed = " oben nicht ein (Weisslevel=0.75, Schwarzlevel=0.3) -> Level anpassen !";
    const std::string prefix = "SchnellSuche::SucheKanteObenLinks: Schablone rastet ";
    EXPECT_EQ(LogText("Trace.txt"),
              prefix + "links" + failed + prefix + "links" + failed + prefix + "rechts" + failed);
    EXPECT_FAILS(quickSearch.SucheKanteObenRechts(&step, {12, 91}), 20003,
                 "unexpected start sample (12)\nunexpected start pixel (91)\n");
    EXPECT_FAILS(quickSearch.SucheKanteObenLinks(nullptr, {}), 20202);
}

TEST_F(StartBarSearch, CopyChecksItsArgumentsAndTheSampling)
{
    EXPECT_FAILS(preScan.GetPrescanZeile(2), 20000, "unexpected value of prescan step (2)!\n");
    EXPECT_FAILS(preScan.CopyStep(-1, nullptr, SamplingCheck::Run), 20000, "unexpected value of step (-1)\n");
    EXPECT_FAILS(preScan.CopyStep(0, nullptr, SamplingCheck::Run), 20200, "CScanner* == NULL !");

    const auto copy = [&](int count, float distance, SamplingCheck check = SamplingCheck::Run) {
        scanner.GetScanHeader() = {.samplesFwd = count, .fwdSamplingDist = distance};
        preScan.CopyStep(0, &scanner, check);
    };
    EXPECT_NO_THROW(copy(1, 0));
    EXPECT_NO_THROW(copy(10000, 1000));
    EXPECT_NO_THROW(copy(0, -1, SamplingCheck::Skip));
    EXPECT_FAILS(copy(10001, 0.7f), 20002);
    EXPECT_FAILS(copy(1, 1000.5f), 20100);
    // NaN makes every ordering comparison false, so a check that asks for "below 0 or above 1000"
    // would let it through.
    EXPECT_FAILS(copy(1, NAN), 20100);
    EXPECT_FAILS(copy(0, -0.002f), 20100,
                 "unexpected number of samples (0)\nunexpected sampling distance (-0.002)\n");
}

TEST_F(StartBarSearch, HistogramCountsEveryCopyUntilTheNextChart)
{
    SetLoggingLevel(3);
    // Two diodes lie below the range, three at 0.35 and 97 above it. What is out of range is
    // counted in the first or last column and not dropped.
    MakeUpScan(kForward, 1, [](int, int diode) { return diode < 2 ? -1 : diode < 5 ? 0.35f : 7; });
    const auto copyAndExpect = [&](const char* row) {
        preScan.CopyStep(0, &scanner, SamplingCheck::Run);
        EXPECT_THAT(LogText("Histogramm.txt"), testing::EndsWith(row));
    };
    const char* once = "\nPrSc\t2\t0\t0\t3\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t97";
    copyAndExpect(once);
    preScan.Clear();
    // Clear leaves the histogram alone, so the second copy brings the last column to 2 * 97 = 194.
    // Init starts it again from zero.
    copyAndExpect("\t194");
    preScan.Init(options.get(), &quickSearch);
    copyAndExpect(once);
}

}  // namespace
}  // namespace ChartTests
