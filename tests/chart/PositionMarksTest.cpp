/*
 * Checks the search for the two position marks of a chart line, from simulated scans of a printed
 * chart down to single steps on painted records. A scan is loaded into a chart line, given
 * starting levels and searched: a template finds candidates within a band of diodes, and a
 * centroid or Hough step refines them into machine positions. Loading has to come before the
 * levels and the search, as both work on the loaded line. When a mark is not found, the search
 * tries again with other levels before it fails. The last test feeds in damaged recordings, where
 * the only demand is that nothing reads or writes outside its data.
 */
#include "ChartFixture.h"

#include "chart/BarcodeReader.h"
#include "chart/MarkOffsetSetting.h"
#include "chart/SchwerpunktSuche.h"
#include "virtual-instrument/sheets/Flaws.h"

#include <climits>
#include <cmath>

namespace ChartTests {
namespace {

using Orvandel::IsWithin;
using testing::FieldsAre;
using testing::FloatNear;
using VirtualInstrument::MarkShape;
using VirtualInstrument::NeutralInk;
using VirtualInstrument::Side;

constexpr SearchMode kBothModes[] = {SearchMode::Centroid, SearchMode::Hough};

class PositionMarks : public ChartFixture {
protected:
    struct Error {
        double along = 0;
        double across = 0;
    };

    // Even rows forward and odd rows in reverse, `off` the line through the marks. The prediction is rough.
    void ScanRow(const PrintedChart& chart, int row, Point off = {})
    {
        Define(chart);
        left = InMachine(chart.Mark(row, Side::Left));
        right = InMachine(chart.Mark(row, Side::Right));
        // Gives the head position at x on a line through the left mark that rises with the skew,
        // so both ends of a scan stay on the same slanted row.
        const auto at = [&](double x) { return Point{x + off.x, left.y + skew * (x - left.x) + off.y}; };
        prediction = {{{static_cast<float>(left.x + 2), static_cast<float>(left.y - 0.4)},
                       {static_cast<float>(right.x - 2), static_cast<float>(right.y + 0.4)}}};
        direction = row % 2 == 0 ? kForward : kReverse;
        if (direction == kForward) {
            Scan(chart.sheet, at(0), at(right.x + 22));
        } else {
            // Fills the forward half with solid ink, so that a search of a reverse row which read
            // the wrong half would find no marks there.
            MakeUpScan(kForward, 200, [](int, int) { return kInk; });
            Scan(chart.sheet, at(right.x + 22), at(0), kReverse);
            // Predictions are in the order in which the head meets the marks, and a reverse scan
            // meets the right one first.
            std::swap(prediction[0], prediction[1]);
        }
    }

    // Reloads the line on each call, so one scan can be searched several times with different
    // modes or levels. Levels left empty mean the defaults 0.3, 0.5 and 0.75. The result is the
    // entry of the current direction only.
    MarkLine Search(int line, SearchMode mode, const LevelTriple& levels = {}, LineKind kind = LineKind::Row)
    {
        finder.LoadChartLine(line, &scanner, direction, kind, SamplingCheck::Run);
        finder.GetChartZeile(line).SetLevels(levels);
        finder.SearchPositionMarks(line, mode, &scanner, lines, prediction);
        return lines.Of(direction);
    }

    // Takes the worse of the two marks in each axis, so that one good mark cannot hide a bad one.
    Error ErrorOf(const MarkLine& found) const
    {
        return {std::max(std::abs(found.leftX - left.x), std::abs(found.rightX - right.x)),
                std::max(std::abs(found.leftY - left.y), std::abs(found.rightY - right.y))};
    }

    void ExpectOnTheMarks(const MarkLine& found, Error limit = {0.15, 0.05}) const
    {
        EXPECT_LE(ErrorOf(found).along, limit.along);
        EXPECT_LE(ErrorOf(found).across, limit.across);
    }

    Point left;
    Point right;
    ScanDirection direction = kForward;
    MarkPrediction prediction;
    MarkLines lines;
};

TEST_F(PositionMarks, AreFoundAtEveryPhaseInBothDirectionsAndModes)
{
    struct Case {
        const char* name;
        MarkShape shape;
        double exposure;
        double largestSkew;
        Error limit;
    };
    // On a sheet that lies well askew, a rectangle's slanted end leaves a few dark pixels at one side of a
    // row, and that row counts as much as each of the seven full ones: up to 1.5 mm / 7 across.
    const Case cases[] = {{"sharp_rhombus", MarkShape::Rhombus, 0, 0.02, {0.15, 0.05}},
                          {"blurred_rhombus", MarkShape::Rhombus, 1, 0.02, {0.15, 0.05}},
                          {"sharp_rectangle", MarkShape::Rectangle, 0, 0.005, {0.35, 0.1}},
                          {"blurred_rectangle", MarkShape::Rectangle, 1, 0.005, {0.35, 0.1}},
                          {"askew_rectangle", MarkShape::Rectangle, 1, 0.02, {0.35, 0.25}}};
    constexpr int kPhases = 12;
    for (const Case& c : cases) {
        const PrintedChart chart = PrintChart({.columns = 8, .markShape = c.shape});
        exposure = c.exposure;
        Error worst;
        for (int phase = 0; phase < kPhases; ++phase) {
            for (const int row : {1, 2}) {
                SCOPED_TRACE(testing::Message() << c.name << ", phase " << phase << ", row " << row);
                skew = c.largestSkew * (phase % 3 - 1);
                // Moves the scan by twelfths of a sampling step along the row and by 0.11 mm
                // across it, from -0.66 to 0.55 mm, so the marks fall differently on samples and
                // diodes each time. The skew meanwhile cycles through negative, zero and positive.
                ScanRow(chart, row, {kStepMm * phase / kPhases, 0.11 * (phase - kPhases / 2)});
                for (const SearchMode mode : kBothModes) {
                    const MarkLine found = Search(row, mode);
                    ExpectOnTheMarks(found, c.limit);
                    const Error error = ErrorOf(found);
                    worst = {std::max(worst.along, error.along), std::max(worst.across, error.across)};
                }
            }
        }
        RecordProperty(c.name, Orvandel::Concat(worst.along, " mm along, ", worst.across, " mm across"));
    }
}

TEST_F(PositionMarks, AreFoundWithoutAPredictionAndLeaveTheOtherDirectionAlone)
{
    const PrintedChart chart = PrintChart({.rows = 2, .columns = 30});
    const MarkLine other{1, 2, 3, 4};
    for (const int row : {0, 1}) {
        ScanRow(chart, row);
        prediction[0].x = prediction[1].x = VertRefPos::kNoPrediction;
        // Both directions start with the same values, so any write to the one that was not
        // searched shows up.
        lines = {other, other};
        ExpectOnTheMarks(Search(row, SearchMode::Hough, {}, LineKind::Extra));
        EXPECT_EQ(row == 0 ? lines.reverse : lines.forward, other);
    }
}

TEST_F(PositionMarks, FirstLineTakesTheTopmostCandidateAndTheOthersTheNearest)
{
    // Half-way between two rows, and told to expect wide ones, the search sees the marks of both.
    const auto scanBetweenRows = [&](int row) {
        ScanRow(PrintChart({}), row, {0, 3});
        // The wider row opens the band far enough for both rows of marks. The predicted height is
        // 4 mm below the upper row and 2 mm above the lower one, so taking the nearest candidate
        // would give the lower row.
        options->Set(OptionId::PatchSizeY, 12.0f);
        for (VertRefPos& mark : prediction)
            mark.y = left.y + 4;
    };
    scanBetweenRows(0);
    ExpectOnTheMarks(Search(0, SearchMode::Hough));
    EXPECT_EQ(finder.GetChartZeile(0).marks[0].count, 2);

    scanBetweenRows(2);
    ExpectOnTheMarks(Search(2, SearchMode::Hough, {}, LineKind::Extra));
    EXPECT_NEAR(Search(2, SearchMode::Hough).leftY, left.y + 6, 0.05);
}

TEST_F(PositionMarks, MustLieNearTheirNominalPlace)
{
    const PrintedChart chart = PrintChart({});
    SetLoggingLevel(6);
    // The first line may be off by the whole patch height of 6 mm, later lines by half of it. Each
    // limit is tried 0.1 mm inside and 0.1 mm outside, by moving the prediction of the second mark
    // while the scan stays the same.
    for (const auto& [row, limitMm] : {std::pair{0, 6.0}, std::pair{2, 3.0}}) {
        const int line = row;
        ScanRow(chart, line);
        prediction[1].y = right.y + limitMm - 0.1;
        ExpectOnTheMarks(Search(line, SearchMode::Centroid));
        prediction[1].y = right.y - limitMm - 0.1;
        EXPECT_FAILS(Search(line, SearchMode::Centroid), 26000);
    }
    // The centroid check's line continues the one before.
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "Schwerpunkt( "), 7);
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "\nSchwerpunkt( "), 0);
    // Row 0 and row 2 fail by different checks, and each failed search logs its own message once
    // per attempt, seven times in all.
    EXPECT_EQ(CountOf(LogText("Trace.txt"), " ) > PatchHeight( 6 ) !"), 7);
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "\nAbstand der Marke 1 von Sollposition ist zu gross (3."), 7);
    EXPECT_EQ(CountOf(LogText("ActualProblem.txt"), "\tnot ok"), 6);
    EXPECT_THAT(LogText("ActualProblem.txt"), testing::EndsWith("\tNOT OK!"));
}

TEST_F(PositionMarks, FaintPrintAndGreyPaperSucceedWithLaterLevels)
{
    struct Case {
        ChartLayout layout;
        LevelTriple levels;
    };
    const Case cases[] = {{{.printInk = VirtualInstrument::FaintBlackInk()}, {0.35f, 0.6f, 0.75f}},
                          {{.paper = VirtualInstrument::GreyPaper()}, {0.2f, 0.32f, 0.57f}}};
    for (const Case& c : cases) {
        ScanRow(PrintChart(c.layout), 2);
        for (const SearchMode mode : kBothModes) {
            ExpectOnTheMarks(Search(2, mode, c.levels));
            // Levels that differ from the starting ones show that the first attempt failed and a
            // later one found the marks.
            EXPECT_NE(finder.GetChartZeile(2).GetLevels(), c.levels);
        }
    }
}

TEST_F(PositionMarks, MissingMarkFailsAfterSevenAttempts)
{
    PrintedChart chart = PrintChart({});
    EraseMark(chart, 2, Side::Left);
    ScanRow(chart, 2);
    SetLoggingLevel(2);
    // Old values are put in so that the check below can tell a cleared result from one left
    // untouched by the failure.
    lines.forward = {1, 2, 3, 4};
    EXPECT_FAILS(Search(2, SearchMode::Hough), 26000, "chart line 2: marks not found !");
    EXPECT_EQ(lines.forward, MarkLine{});
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "QuickSearchForPositionMark( Zeile 2, Marke 0 ): beste Position"),
              7);
    EXPECT_THAT(LogText("Trace.txt"), Not(HasSubstr("marke 1")));
    // The seven attempts are numbered 0 to 6, and the line keeps the levels of the last: 0.5 /
    // 1.124864, about 0.4445.
    EXPECT_NEAR(finder.GetChartZeile(2).GetLevels().threshold, 0.5 / std::pow(1.04, 3), 1e-5);
}

TEST_F(PositionMarks, MarkTooFaintForTheKernelIsNotPlacedAtItsAreasCorner)
{
    // The levels lie evenly around 0.8, half-way between ink 0.72 and paper 0.88. The centroid
    // search succeeds with them, so the mark can be read, and the Hough search has to report
    // failure instead of returning a position without support.
    const LevelTriple levels{0.76f, 0.8f, 0.84f};
    ScanRow(PrintChart({.paper = NeutralInk(0.88), .printInk = NeutralInk(0.72)}), 2);
    ExpectOnTheMarks(Search(2, SearchMode::Centroid, levels));
    EXPECT_FAILS(Search(2, SearchMode::Hough, levels), 26000);
}

TEST_F(PositionMarks, SearchFollowsTheMarkOffsetOutsideThePreScan)
{
    // The head runs 4 mm above the row, so the marks are towards diode 0 and outside the centred band.
    ScanRow(PrintChart({.rows = 1}), 0, {0, -4});
    // With the offset in force the band moves 4 mm towards diode 0 and reaches the marks. Once the
    // search ignores it, the band is centred again and misses them.
    MarkOffsetSetting::GetInstance() = {.ignoredBySearch = false, .offsetMm = 4};
    ExpectOnTheMarks(Search(0, SearchMode::Hough));
    MarkOffsetSetting::GetInstance().ignoredBySearch = true;
    EXPECT_FAILS(Search(0, SearchMode::Hough), 26000);
}

TEST_F(PositionMarks, PositionBeforeTheFirstSampleStaysInItsOwnScan)
{
    ScanRow(PrintChart({}), 1);
    finder.LoadChartLine(1, &scanner, kReverse, LineKind::Row, SamplingCheck::Run);
    // The candidate starts at sample 0 of the reverse scan, so there is no earlier sample in that
    // direction to interpolate from. The height must still come from the reverse scan, not from
    // the made-up forward one.
    finder.GetChartZeile(1).marks[0].candidates[0].Init(0, 51, 12, 21);
    EXPECT_NEAR(finder.GetMarkPositionY(scanner, 1, 0, 0), left.y + 0.081, 0.001);
}

TEST_F(PositionMarks, OnlyTheLastPairKeepsItsSamplesAndEveryLineItsMarks)
{
    const PrintedChart chart = PrintChart({});
    for (int row = 0; row < 4; ++row) {
        ScanRow(chart, row);
        // Tags the scan with its row before loading copies it, so the loop below can tell whose
        // samples a line holds.
        scanner.GetSamples(direction)[5].spectra[0][7] = row;
        ExpectOnTheMarks(Search(row, SearchMode::Hough));
    }
    for (int row = 0; row < 4; ++row) {
        // Rows 2 and 3 are the last forward and reverse pair. The older lines must have given
        // their memory back, hence the test of capacity rather than size, while their mark
        // positions stay readable.
        const ChartZeile& line = finder.GetChartZeile(row);
        EXPECT_NEAR(line.results[0].machine.y, chart.Mark(row, Side::Left).y, 0.05);
        if (row < 2)
            EXPECT_EQ(line.samples.capacity(), 0u);
        else
            EXPECT_EQ(line.samples.at(5).spectrum[7], row);
    }
}

TEST_F(PositionMarks, LinesAndModesAreChecked)
{
    ScanRow(PrintChart({.rows = 1}), 0);
    const auto load = [&](int line, LineKind kind) {
        finder.LoadChartLine(line, &scanner, kForward, kind, SamplingCheck::Run);
    };
    // One row is declared, so index 1 is open to an extra line only, and index 2 to none.
    EXPECT_NO_THROW(load(1, LineKind::Extra));
    EXPECT_EQ(finder.GetChartZeile(1).lineNumber, 1);
    EXPECT_FAILS(load(1, LineKind::Row), 20001,
                 "unexpected number of chart lines (1) - 1 lines are declared !");
    EXPECT_FAILS(load(2, LineKind::Extra), 20001, "unexpected chartline (2)");
    EXPECT_FAILS(load(-1, LineKind::Extra), 20001);
    EXPECT_FAILS(finder.GetChartZeile(2), 20001,
                 "unexpected number of chart line (2) - 1 lines are declared !");
    EXPECT_FAILS(Search(0, SearchMode{0}), 21011, "unexpected value of searching mode (0)");
    EXPECT_FAILS(Search(0, SearchMode{3}), 21011, "unexpected searching mode (3)!");
    options->Set(OptionId::FORM_OF_MARKS, -1);
    EXPECT_FAILS(Search(0, SearchMode::Hough), 21012, "unexpected type of mark");
    // Both bad arguments are listed, but the number is that of the samples, not the 21012 of the
    // mark type. The last sample of -5 is reported as 0.
    EXPECT_FAILS(quickSearch.QuickSearchForPositionMark(&finder.GetChartZeile(0), 0, 9, -5), 20002,
                 "unexpected type of mark (-1)!\nunexpected samples (FirstSample=9, LastSample=0)\n");
    // Removing the lines also withdraws their declaration, so even row 0 is refused afterwards.
    finder.RemoveAllLines();
    EXPECT_FAILS(load(0, LineKind::Row), 20001);
}

TEST_F(PositionMarks, TemplateNeedsFourFifthsOfItsCellsAndNoOppositeOne)
{
    quickSearch.BuildMarkTemplate(MarkForm::Rectangle, kStepMm);
    const MarkTemplate& cells = quickSearch.GetMarkTemplate();
    ChartZeile line;
    // Paints a perfect rectangle and spoils the first `count` of the given cells. A value of 0.3
    // or 0.75 is on the default level and merely fails to match. Of 102 mark cells 81.6 must
    // match, so 20 spoilt ones leave 82 and pass, while 21 leave 81 and fail. The 96 background
    // cells need 76.8 and bear 19.
    const auto matches = [&](const std::vector<GridCell>& spoiltCells, int count, float spoilt) {
        Paint(line, 12, [](int sample, int diode) {
            return IsWithin(sample, 3, 8) && IsWithin(diode, 3, 19) ? kInk : kPaper;
        });
        for (const GridCell& cell : std::span(spoiltCells).first(count))
            line.samples[cell.sample].lineSensor[cell.diode] = spoilt;
        return quickSearch.MatchMarkTemplate(&line, {0, 0});
    };
    EXPECT_TRUE(matches(cells.markCells, 20, 0.3f));  // of 102
    EXPECT_FALSE(matches(cells.markCells, 21, 0.3f));
    EXPECT_TRUE(matches(cells.backgroundCells, 19, 0.75f));  // of 96
    EXPECT_FALSE(matches(cells.backgroundCells, 20, 0.75f));
    // A mark cell brighter than the white level, or a background cell darker than the black one,
    // rules the place out alone.
    EXPECT_FALSE(matches(cells.markCells, 1, 0.76f));
    EXPECT_FALSE(matches(cells.backgroundCells, 1, 0.29f));
    // A template that starts inside the record but runs over its edge is no match, whereas a start
    // outside the record is an error.
    EXPECT_FALSE(quickSearch.MatchMarkTemplate(&line, {11, 101}));
    EXPECT_FAILS(quickSearch.MatchMarkTemplate(&line, {12, 0}), 20002, "unexpected start sample (12)");
}

TEST_F(PositionMarks, TemplateIsTriedOnlyInTheBandOfTheRow)
{
    // A rectangle that the template for 0.6949 mm (12 samples, 23 diodes) fits at one anchor only. With a
    // row 6 mm high, the band leaves 23 diodes on either side for rectangles, and 25 for rhombi.
    struct Case {
        MarkForm form;
        MarkOffsetSetting offset;
        int firstDiode;  // of the template
        bool isFound;
    };
    // An offset of 2 mm shifts both ends of the band by 12 diodes, from 23 and 55 to 11 and 43.
    // When the search ignores the offset, the limits are those of the centred band.
    const Case cases[] = {{MarkForm::Rectangle, {}, 23, true},
                          {MarkForm::Rectangle, {}, 22, false},
                          {MarkForm::Rectangle, {}, 55, true},
                          {MarkForm::Rectangle, {}, 56, false},
                          {MarkForm::Rhombus, {}, 25, true},
                          {MarkForm::Rhombus, {}, 24, false},
                          {MarkForm::Rhombus, {}, 53, true},
                          {MarkForm::Rhombus, {}, 54, false},
                          {MarkForm::Rectangle, {false, 2}, 11, true},  // 12 diodes towards diode 0
                          {MarkForm::Rectangle, {false, 2}, 10, false},
                          {MarkForm::Rectangle, {false, 2}, 43, true},
                          {MarkForm::Rectangle, {false, 2}, 44, false},
                          {MarkForm::Rectangle, {true, 2}, 22, false},
                          {MarkForm::Rectangle, {true, 2}, 55, true}};
    options->Set(OptionId::PatchSizeY, 6.0f);
    // The rectangle template is used for all cases; changing the option alters only the width of
    // the band.
    quickSearch.BuildMarkTemplate(MarkForm::Rectangle, kStepMm);
    ChartZeile line;
    line.lineNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Orvandel::Concat("diode ", c.firstDiode, ", form ", c.form));
        options->Set(OptionId::FORM_OF_MARKS, c.form);
        MarkOffsetSetting::GetInstance() = c.offset;
        Paint(line, 30, [&](int sample, int diode) {
            return IsWithin(sample, 13, 18) && IsWithin(diode, c.firstDiode + 3, c.firstDiode + 19) ? kInk
                                                                                                    : kPaper;
        });
        // The record is reused, so the candidates of the case before have to go.
        line.marks = {};
        EXPECT_EQ(quickSearch.QuickSearchForPositionMark(&line, 0, 0, 29), c.isFound ? 1 : 0);
        EXPECT_EQ(line.marks[0].candidates[0].startDiode, c.isFound ? c.firstDiode : 0);
    }
}

TEST(MarkTemplates, AreRebuiltWhenTheFormOrTheSamplingChanges)
{
    MarkTemplate cells;
    // The template is kept while the distance is within about 5 % of the recorded one. Relative to
    // the new distance, 0.0953 and 0.1052 are 4.9 % off and keep 0.1, while 0.095 and 0.106 are
    // 5.3 and 5.7 % off and cause a rebuild.
    for (const auto& [distance, recorded] :
         {std::pair{0.0953f, 0.1f}, {0.1052f, 0.1f}, {0.095f, 0.095f}, {0.106f, 0.106f}}) {
        cells.Clear();
        cells.Fill(MarkForm::Rhombus, 0.1f);
        EXPECT_EQ(std::pair(cells.rows, cells.columns), std::pair(72, 21));
        cells.Fill(MarkForm::Rhombus, distance);
        EXPECT_EQ(cells.samplingDistance, recorded);
    }

    cells.Fill(MarkForm::Rhombus, 0.1f);
    cells.Fill(MarkForm::Rectangle, 0.1f);
    EXPECT_FAILS(cells.Fill(MarkForm{3}, 0.1f), 21012, "unexpected type of mark (3)\n");
    for (const float distance : {0.0f, 1e-6f, -0.7f, 1000.0f, INFINITY, NAN})
        for (const MarkForm form : {MarkForm::Rhombus, MarkForm::Rectangle})
            EXPECT_FAILS(cells.Fill(form, distance), 20100);
    // Refused calls leave the rectangle's cells in place but set the recorded distance to 0, so
    // the next valid call cannot take them for current and builds anew.
    EXPECT_THAT(cells, FieldsAre(55, 23, testing::SizeIs(833), testing::SizeIs(225), 0));
    cells.Fill(MarkForm::Rhombus, 0.1f);
    EXPECT_EQ(cells.columns, 21);
}

using FinePosition = ChartFixture;

TEST_F(FinePosition, EveryColumnAndRowCountsOnceAndTheOuterRowsNotAtAll)
{
    std::vector<float> values = {9, 9,    9,  //
                                 1, 0,    0,  //
                                 3, 0,    9,  //
                                 0, 0.5f, 0,  //
                                 9, 9,    9};
    // Positions count from 1, and the first and last rows are ignored. Column 0 has its centre at
    // (1 * 2 + 3 * 3) / 4 = 2.75 and column 2 at 3; row 1 has its centre at 1 and row 2 at (3 * 1
    // + 9 * 3) / 12 = 2.5. The 0.5 does not exceed the limit, so its row and column drop out. The
    // centres are averaged without weights, so the heavy 9 gains no extra say.
    EXPECT_THAT(SchwerpunktSuche::EvaluateCentroid({{0, 5, 0, 3}}, values, 0.5f),
                FieldsAre((2.75f + 3) / 2, (1 + 2.5f) / 2));
}

TEST_F(FinePosition, GlintIsCappedAndTheAreaIsFlagged)
{
    ChartZeile line;
    Paint(line, 2, [](int, int diode) { return diode == 5 ? 1.3f : diode == 6 ? 1.1995f : 0.2f; });
    AreaOfInterest area{{1, 1, 4, 3}};
    // Each value becomes its darkness below the brightest level, which is capped at 1.2: 1.2 - 0.2
    // = 1, and the glint of 1.3 gives 0 rather than a negative weight. The remaining 0.0005 of
    // diode 6 is treated as 0 too.
    EXPECT_THAT(SchwerpunktSuche::ExtractAreaOfInterest(&line, &area),
                testing::ElementsAre(FloatNear(1, 1e-6f), 0, 0));
    EXPECT_EQ(area.level, 1.2f);
    EXPECT_EQ(std::ranges::count(line.samples[1].flags, PixelFlag::AreaOfInterest), 3);
    EXPECT_FAILS(SchwerpunktSuche::SucheSchwerpunkt(nullptr, &area), 20203);
    EXPECT_FAILS(SchwerpunktSuche::SucheImHoughRaum(&line, nullptr, MarkForm{3}), 20204);
    EXPECT_FAILS(SchwerpunktSuche::SucheImHoughRaum(&line, &area, MarkForm{3}), 21012,
                 "unexpected shape of mark");
}

TEST_F(FinePosition, DarkPixelIsWeighedByTheKernelsThatCoverIt)
{
    struct Case {
        MarkForm form;
        float distance;
        GridCell dark;
        int kernels;
    };
    // A single black pixel on white weighs 1, so the logged sum is the number of kernel placements
    // that cover it. The rectangle is 17 diodes by 6 samples at 0.7 mm, and by 9 at 0.5 mm. At
    // sample 1 one of the 6 placements falls outside the area, which leaves 17 * 5.
    const Case cases[] = {{MarkForm::Rhombus, 0.7f, {10, 10}, 45},
                          {MarkForm::Rhombus, 0.7f, {1, 0}, 5 + 8 + 5 + 3 + 1},
                          {MarkForm::Rectangle, 0.7f, {10, 10}, 17 * 6},
                          {MarkForm::Rectangle, 0.7f, {1, 10}, 17 * 5},
                          {MarkForm::Rectangle, 0.5f, {10, 10}, 17 * 9}};
    SetLoggingLevel(5);
    for (const Case& c : cases) {
        ChartZeile line;
        Paint(line, 21, [&](int sample, int diode) {
            return GridCell{sample, diode} == c.dark ? 0.0f : 1.0f;
        });
        line.samplingDistance = c.distance;
        AreaOfInterest area{{0, 21, 0, 21}};
        logger.CloseAll();
        EXPECT_THAT(SchwerpunktSuche::SucheImHoughRaum(&line, &area, c.form),
                    FieldsAre(c.dark.sample + 1, c.dark.diode + 1));
        EXPECT_THAT(LogText("AreaOfInt.txt"), HasSubstr(Orvandel::Concat('\t', c.kernels, "\t0")));
    }
}

// The sanitizers judge this one: a replayed recording is not checked, and may hold anything.
TEST_F(PositionMarks, NoRecordingTakesASearchOrADumpOutsideItsData)
{
    const PrintedChart chart = PrintChart({.rows = 1, .columns = 3});
    const auto searchAndDump = [&] {
        // A step may fail on bad data, and the next one still runs, so later searches and the
        // dumps also meet records that were only partly filled. The dumps are not wrapped and must
        // not throw at all.
        const auto attempt = [](const auto& step) { TestSupport::FailureOf(step); };
        PrescanZeile& step = preScan.GetPrescanZeile(0);
        attempt([&] { preScan.CopyStep(0, &scanner, SamplingCheck::Skip); });
        attempt([&] { preScan.SearchStartbalken(0, &scanner, 5); });
        attempt([&] { preScan.DetectSchraegeDesBalkens(0, &scanner); });
        attempt([&] { finder.LoadChartLine(0, &scanner, kForward, LineKind::Row, SamplingCheck::Skip); });
        attempt([&] { finder.SearchPositionMarks(0, SearchMode::Hough, &scanner, lines, {}); });
        attempt([&] { BarcodeReader().CollectSamples(scanner, kForward); });
        logger.LogPrescanStepPicture(LogfileType::PrescanPict, step);
        logger.LogChartLinePicture(LogfileType::Pict, finder.GetChartZeile(0));
        logger.LogImage(LogfileType::PrescanPict, scanner);
    };
    SetLoggingLevel(9);
    ScanRow(chart, 0);
    LowLevel::ScanHeader& header = scanner.GetScanHeader();
    const LowLevel::ScanHeader sound = header;
    // Covers negative, empty and very short scans as well as counts far beyond what was recorded.
    for (const int count : {INT_MIN, -1, 0, 1, 6, 45, 10001, INT_MAX}) {
        header.samplesFwd = count;
        EXPECT_NO_THROW(searchAndDump());
    }
    for (const float value : {0.0f, -0.7f, 1e-30f, 0.05f, 3.0f, 1e30f, INFINITY, NAN}) {
        // Restores the sample count left at INT_MAX by the loop above. The distance and the offset
        // are then spoilt together, and after both are restored, one diode of each sample is
        // spoilt instead.
        header = sound;
        header.fwdSamplingDist = MarkOffsetSetting::GetInstance().offsetMm = value;
        EXPECT_NO_THROW(searchAndDump());
        header = sound;
        MarkOffsetSetting::GetInstance().Reset();
        for (LowLevel::SampleRecord& sample : scanner.GetSamples())
            sample.lineSensor[50] = value;
        EXPECT_NO_THROW(searchAndDump());
    }
}

}  // namespace
}  // namespace ChartTests
