// Failed scans, an instrument that is reset, and sheets that are not what they should be.
#include "end_to_end/PrintCheck.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "virtual-instrument/sheets/DemoSheet.h"
#include "virtual-instrument/sheets/Flaws.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <tuple>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// So long and so skewed that a scan ends 4 mm further down than it began: most of a row.
const Placement kSkewed{.skew = 0.02};
PrintedChart WideChart()
{
    return PrintChart({.rows = 4, .columns = 30, .paper = BrightenedPaper()});
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// With the UV cycle, a pair is four scans.
enum Scan { kForward = 1, kReverse, kUvForward, kUvReverse, kSecondForward };

class Retries : public testing::Test {
protected:
    void SetUp() override
    {
        SetOption("MeasurementFlow", "1");
        SetOption("LoggingLevel", "1");
        ASSERT_TRUE(library.PreScan(chart, kSkewed));
    }

    ScratchFolder folder;
    Library library;
    const PrintedChart chart = WideChart();
};

struct FailedScans {
    const char* name;
    Fault fault;
    Moment moment;
    const char* logged;
};

void PrintTo(const FailedScans& scans, std::ostream* stream)
{
    *stream << scans.name;
}

// A scan whose bytes get lost runs to its end; one that is answered with an error line never starts.
const FailedScans kFailedScans[] = {
    {"ForwardOnce", Fault::BadHeadSync(), Moment::MovingScan(kForward), "'DoTheUScan': Zeile = 0"},
    {"ForwardThreeTimes", Fault::LostBytes(), Moment::MovingScan(kSecondForward, 3),
     "'DoTheUScan': Zeile = 2"},
    {"ForwardNeverStarts", Fault::ErrorLine(), Moment::MovingScan(kForward, 3), "'DoTheUScan': Zeile = 0"},
    {"ReverseTwice", Fault::LostBytes(2, 0), Moment::MovingScan(kReverse, 2), "'DoTheUScan': Zeile = 1"},
    {"UvForwardThreeTimes", Fault::LostBytes(), Moment::MovingScan(kUvForward, 3),
     "'DoTheUVCycle': Zeilen = 0/1"},
    {"UvReverseNeverStarts", Fault::Silence(), Moment::MovingScan(kUvReverse),
     "'DoTheUVCycle': Zeilen = 0/1"},
    {"UvPassForGood", Fault::BadTailSync(), Moment::MovingScan(kUvForward, 4), "'DoTheUScan': Zeile = 2"},
};

class RetriedPair : public Retries, public testing::WithParamInterface<FailedScans> {};

TEST_P(RetriedPair, IsRightAndDeliveredOnce)
{
    library->Inject(GetParam().fault, GetParam().moment);
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));

    EXPECT_TRUE(MatchesPrintWithUv(chart));
    const std::string log = ReadText("Log_Exceptions.txt");
    EXPECT_THAT(log, HasSubstr(std::string("Retry ") + GetParam().logged + "\n (Error from % date:\t"));
    EXPECT_EQ(CountOf(log, "\nErrorCode = 14009"), static_cast<int>(GetParam().moment.times));
}

INSTANTIATE_TEST_SUITE_P(, RetriedPair, testing::ValuesIn(kFailedScans), testing::PrintToStringParamName());

TEST_F(Retries, FourthFailureEndsTheChart)
{
    library->Inject(Fault::LostBytes(), Moment::MovingScan(kForward, Moment::kForever));
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_COMMUNICATION);
    EXPECT_THAT(LastError(), Is(14009, testing::StartsWith("Scan failed \r\n")));

    EXPECT_EQ(library->FaultCount(), 4u);
    EXPECT_TRUE(library->GetState().IsParked());
    EXPECT_THAT(library->Commands(), testing::Not(testing::Contains("L r 00")))
        << "nothing for the user to do";
    EXPECT_FALSE(library->GetState().sheetPresent);
    EXPECT_EQ(CountOf(ReadText("Log_Exceptions.txt"), "\n----------------------------------------\nRetry"),
              3);
    EXPECT_EQ(TryToRead(0), VORA_ERROR_NO_RESULT);
}

// The handle dies once the scan has left, and the count with it: the scan may have run to its end.
TEST_F(Retries, AreGivenUpWhenTheSheetMightBeARowOff)
{
    library->Inject(Fault::Action([&] { library->Inject(Fault::Replug(), Moment::Transfer()); }),
                    Moment::MovingScan(kForward));
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_COMMUNICATION);
    EXPECT_TRUE(library->GetState().IsParked());
}

// A scan that never left has not moved the sheet, however skewed it lies.
TEST_F(Retries, GoOnAfterAReplugThatTheScanNeverReached)
{
    library->Inject(Fault::Replug(), Moment::MovingScan(kForward));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    EXPECT_TRUE(MatchesPrintWithUv(chart));
}

// After a retry the count no longer stands in a known relation to the start bar, so the rows that follow
// are predicted from the feed ratios found before it, and no new ratio is written beside a row.
TEST(Retry, FreezesTheFeedRatio)
{
    struct Case {
        int failedScan;
        int rowsWithRatios;
    };
    for (const auto& [failedScan, rowsWithRatios] : {Case{0, 3}, {kForward, 0}, {kSecondForward, 2}}) {
        ScratchFolder folder;
        Library library;
        SetOption("MeasurementFlow", "1");
        SetOption("LoggingLevel", "1");
        const PrintedChart chart = WideChart();
        ASSERT_TRUE(library.PreScan(chart, kSkewed));
        if (failedScan != 0)
            library->Inject(Fault::BadHeadSync(), Moment::MovingScan(failedScan));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_TRUE(MatchesPrintWithUv(chart));

        // A row's line of marks, distance and skew gets the two ratios of the next row's prediction.
        std::istringstream positions(ReadText("Log_Positions.txt"));
        int withRatios = 0;
        for (std::string line; std::getline(positions, line);)
            withRatios += std::regex_match(line, std::regex(R"(\d+(\t+[-+.\deE]+){8})"));
        EXPECT_EQ(withRatios, rowsWithRatios) << "failed scan " << failedScan;
    }
}

TEST(Retry, OnAStraightSheetOutlastsAReplugging)
{
    Library library;
    const PrintedChart chart = WideChart();
    SetOption("MeasurementFlow", "1");
    ASSERT_TRUE(library.PreScan(chart));
    library->Inject(Fault::Replug(), Moment::MovingScan(kUvReverse));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    EXPECT_TRUE(MatchesPrintWithUv(chart));
}

TEST(Retry, FindsARowThatTheFeedHasMissed)
{
    Library library;
    const PrintedChart chart = WideChart();
    ASSERT_TRUE(library.PreScan(chart));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));

    // The sheet slips by 1.5 mm: beyond the tolerance of the marks, but within sight of the line sensor.
    const double fed = library->GetState().feedMm;
    library->Feed(chart.sheet, {.shift = {0.0, 1.5 - fed}});
    library->ClearTranscript();
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
    EXPECT_TRUE(MatchesPrint(chart));
    EXPECT_THAT(library->Commands(), testing::Contains("m H 0000 0000"));
}

// A scan may miss its row by half the row's height less 2.3 mm, up to 2 mm; a scan further off is repeated
// along the marks that it found. Either mark may be the one that is off. The marks are found to within a few
// hundredths of a millimetre, so the rule is held 0.05 mm inside and beyond it, for rows of 5, 6, 8 and 10
// mm.
TEST(Retry, FollowsAToleranceThatGrowsWithThePatchHeight)
{
    struct Slip {
        double patchHeightMm;
        double slipMm;
        bool turned;          // about the right mark, which stays in its place
        const char* repeats;  // the check that fails, if any
    };
    for (const Slip& slip : {Slip{6, 0.5, false, nullptr},
                             {6, 0.9, false, "mrkYDistRight"},
                             {8, 1.5, false, nullptr},
                             {8, 1.9, false, "mrkYDistRight"},
                             {10, 1.8, false, nullptr},
                             {10, 2.3, false, "mrkYDistRight"},
                             {6, 0.5, true, nullptr},
                             {6, 0.9, true, "mrkYDistLeft"},
                             {5, 0.15, false, nullptr},
                             {5, 0.25, false, "mrkYDistRight"},
                             {6, 0.65, false, nullptr},
                             {6, 0.75, false, "mrkYDistRight"},
                             {8, 1.65, false, nullptr},
                             {8, 1.75, false, "mrkYDistRight"},
                             {10, 1.95, false, nullptr},
                             {10, 2.05, false, "mrkYDistRight"}}) {
        ScratchFolder folder;
        Library library;
        SetOption("LoggingLevel", "1");
        const PrintedChart chart = PrintChart({.rows = 4, .patchHeightMm = slip.patchHeightMm});
        ASSERT_TRUE(library.PreScan(chart));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));

        const double fed = library->GetState().feedMm;
        const Point right = chart.Mark(2, Side::Right);
        const double skew = slip.turned ? slip.slipMm / (right.x - chart.Mark(2, Side::Left).x) : 0.0;
        library->Feed(chart.sheet,
                      {.skew = skew, .shift = {0.0, (slip.turned ? -skew * right.x : slip.slipMm) - fed}});
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
        EXPECT_TRUE(MatchesPrint(chart));

        const std::string log = ReadText("Log_Exceptions.txt");
        const std::string what = std::to_string(slip.patchHeightMm) + " mm high, " +
                                 std::to_string(slip.slipMm) + " mm off" +
                                 (slip.turned ? " on the left" : "");
        EXPECT_EQ(CountOf(log, "Retry 'DoTheUScan': Zeile = 2\n"), slip.repeats ? 1 : 0) << what;
        EXPECT_EQ(CountOf(log, " out of limit"), slip.repeats ? 1 : 0) << what;
        if (slip.repeats) {
            EXPECT_THAT(log, HasSubstr(std::string(slip.repeats) + " out of limit")) << what;
        }
    }
}

// That tolerance grows with the rows' height as defined. A `PatchSizeY` defined larger than printed would let
// every scan miss its row by the difference, the spot reaching into the next row, so the rows' pitch that the
// marks show sets it where that is smaller: such a scan is repeated, and the row that it keeps missing is
// refused. Rows 6.5 mm high, which the spot leaves once it is about 1.5 mm off their middle.
TEST(Retry, FollowsTheRowsPitchThatTheMarksShowWhereThePatchHeightIsDefinedTooLarge)
{
    const PrintedChart chart =
        PrintChart({.rows = 6, .columns = 25, .patchWidthMm = 6.5, .patchHeightMm = 6.5, .seed = 41});
    for (const auto& [patchHeightMm, skew, reads] : {std::tuple{7.0, 0.0, true},
                                                     {7.15, -0.045, true},
                                                     {8.255, 0.0, false},
                                                     {8.32, 0.0, false},
                                                     {7.67, -0.045, false},
                                                     {8.255, -0.045, false}}) {
        const std::string what =
            "PatchSizeY " + std::to_string(patchHeightMm) + ", skew " + std::to_string(skew);
        Library library;
        PrintedChart defined = chart;
        defined.definition.emplace_back("PatchSizeY", patchHeightMm);
        ASSERT_EQ(library.Measure(defined, {.skew = skew}), reads) << what;
        if (reads)
            EXPECT_TRUE(MatchesPrint(chart)) << what;
        else
            EXPECT_THAT(LastError(), Is(28001, HasSubstr("mrkYDist"))) << what;
    }
}

TEST(Reset, BetweenAnyTwoCallsCostsNoRow)
{
    Library library;
    // A count of 0 after the pre-scan would put row 0 exactly on a later row.
    const PrintedChart chart = PrintChart({.rows = 14, .columns = 4, .barTopMm = 31});
    const auto reconnect = [&] {
        library->Inject(Fault::Silence(), Moment::Command("I\r"));
        ASSERT_EQ(VORA_IsConnected(), VORA_OK);
        ASSERT_EQ(library->GetState().countX | library->GetState().countY, 0);
    };

    Define(chart.definition);
    ASSERT_TRUE(library.Feed(chart.sheet));
    reconnect();
    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    reconnect();
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
    reconnect();
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    EXPECT_TRUE(MatchesPrint(chart));
}

struct WrongSheet {
    const char* name;
    int code;
    std::function<void(PrintedChart&, Placement&)> spoil;
    ChartLayout layout{.rows = 5, .columns = 16};
};

void PrintTo(const WrongSheet& sheet, std::ostream* stream)
{
    *stream << sheet.name;
}

auto DefinedWith(const Definition& changes)
{
    return [changes](PrintedChart& chart, Placement&) {
        chart.definition.insert(chart.definition.end(), changes.begin(), changes.end());
    };
}

const WrongSheet kWrongSheets[] = {
    {"Blank", 24000, [](PrintedChart& chart, Placement&) { chart.sheet = BlankSheet(); }},
    // A dark row of patches passes for the start bar, and no marks lie where row 0 should.
    {"UpsideDown", 28000, [](PrintedChart&, Placement& placement) { placement.upsideDown = true; }},
    {"TooSkewed", 28000, [](PrintedChart&, Placement& placement) { placement.skew = 0.03; }},
    {"MissingAFirstMark", 26000, [](PrintedChart& chart, Placement&) { EraseMark(chart, 0, Side::Left); }},
    {"MissingALaterMark", 26000, [](PrintedChart& chart, Placement&) { EraseMark(chart, 3, Side::Right); }},
    {"MissingItsFirstRow", 28000, [](PrintedChart& chart, Placement&) { EraseRow(chart, 0); }},
    {"MissingALaterRow", 26000, [](PrintedChart& chart, Placement&) { EraseRow(chart, 2); }},
    {"DefinedWithARowMore", 26000, DefinedWith({{"NumberOfRows", 6}})},
    {"DefinedWithTooManyColumns", 21005, DefinedWith({{"NumberOfColumns", 18}})},
    {"DefinedWithoutColumns", 21005, DefinedWith({{"NumberOfColumns", 0}})},
    {"DefinedWithNegativeColumns", 21005, DefinedWith({{"NumberOfColumns", -3}})},
    {"DefinedNarrower", 28000, DefinedWith({{"NumberOfColumns", 14}, {"MarkerDistance", 99}})},
    {"DefinedAColumnNarrower", 28000,
     [](PrintedChart& chart, Placement&) {
         chart.definition = PrintChart({.rows = 5, .columns = 15}).definition;
     }},
    {"DefinedAColumnWider", 28000,
     DefinedWith({{"NumberOfColumns", 17}, {"MarkerDistance", 117}, {"ChartSizeX", 140}})},
    // The last patch would be read 0.9 mm off its place.
    {"DefinedWithItsMarksAMillimetreFurtherApart", 28000, DefinedWith({{"MarkerDistance", 112}})},
    {"DefinedWithTallerRows", 28001, DefinedWith({{"PatchSizeY", 8}})},
    {"DefinedWithAShorterBar",
     28000,
     DefinedWith({{"LargeBarSizeX", 60}}),
     {.columns = 16, .barLengthMm = 70}},
    {"WithAThickBarFarAboveItsRows",
     28000,
     [](PrintedChart& chart, Placement& placement) {
         chart.definition.emplace_back("LargeBarSizeY", 5.1);
         placement.feedScale = 0.99;
     },
     {.columns = 16, .barToPatchesMm = 80}},
    {"WrongCheckNumber",
     25000,
     [](PrintedChart&, Placement&) {},
     {.kind = ChartKind::SelfDescribing, .columns = 20, .checkNumberError = 1}},
    {"LongerThanTheCountReaches",
     21001,
     [](PrintedChart&, Placement&) {},
     {.rows = 40, .columns = 3, .patchHeightMm = 24}},
};

class WrongSheets : public testing::TestWithParam<WrongSheet> {};

// The failures that turn the status lamp red: those that the person at the instrument can do something about.
bool IsForTheUser(int code)
{
    constexpr int kRedLampCodes[] = {16000, 18000, 24000, 24001, 25000, 26000, 27000, 28000, 28001};
    return std::ranges::count(kRedLampCodes, code) > 0;
}

TEST_P(WrongSheets, GiveAnErrorAndNoNumber)
{
    Library library;
    PrintedChart chart = PrintChart(GetParam().layout);
    Placement placement;
    GetParam().spoil(chart, placement);

    EXPECT_FALSE(library.Measure(chart, placement));
    EXPECT_THAT(LastError(), Is(GetParam().code));
    EXPECT_EQ(TryToRead(0), VORA_ERROR_NO_RESULT);
    EXPECT_TRUE(library->GetState().IsParked());
    EXPECT_EQ(library->GetState().sheetPresent, GetParam().code / 1000 == 21)
        << "returned unless refused at once";
    EXPECT_EQ(std::ranges::count(library->Commands(), "L r 00"), IsForTheUser(GetParam().code) ? 1 : 0);

    const PrintedChart sound = PrintChart({.rows = 1, .columns = 4});
    ASSERT_TRUE(library.Measure(sound));
    EXPECT_TRUE(MatchesPrint(sound));
}

INSTANTIATE_TEST_SUITE_P(, WrongSheets, testing::ValuesIn(kWrongSheets), testing::PrintToStringParamName());

// A chart whose patches are 6 mm wide or less halves the skew limit, for itself and for every chart after it
// until Reset: a chart of wider patches, skewed between the two limits, reads before it and after Reset, and
// is refused in between, at each chart. Endless mode keeps the limit too; there each sheet is given back, so
// that the next can be fed.
TEST(SkewLimit, OfSmallPatchesHoldsForEveryLaterChartUntilReset)
{
    const PrintedChart small = PrintChart({.rows = 2, .patchWidthMm = 6});
    const PrintedChart wide = PrintChart({.rows = 2, .patchWidthMm = 8});
    const Placement skewed{.skew = 0.04};
    for (const char* endless : {"0", "1"}) {
        SCOPED_TRACE(testing::Message() << "EndlessMeasurement " << endless);
        Library library;
        const auto read = [&](const PrintedChart& chart, const Placement& placement) {
            SetOption("EndlessMeasurement", endless);
            const bool measured = library.Measure(chart, placement);
            const Failure failure = LastError();
            SetOption("EndlessMeasurement", "0");
            EXPECT_TRUE(Succeeds(VORA_MoveHome()));
            return measured ? Failure{kNoError, ""} : failure;
        };
        ASSERT_THAT(read(wide, skewed), Is(kNoError));
        ASSERT_THAT(read(small, {}), Is(kNoError));
        for (int chart = 1; chart <= 2; ++chart) {
            EXPECT_THAT(read(wide, skewed), Is(28000, AllOf(StartsWith("prescan:  skew out of limit"),
                                                            HasSubstr("hiLimit: 0.025"))))
                << "chart " << chart << " after the small patches";
        }
        ResetLibrary();
        EXPECT_THAT(read(wide, skewed), Is(kNoError));
        EXPECT_TRUE(MatchesPrint(wide));
    }
}

// A spoilt sheet that must still be read. The flaw has kept the truth true: the stain's ink for the patch
// that it covers, and none for those that it covers in part.
TEST(SpoiltSheet, PatchUnderAStainHasTheStainsColour)
{
    Library library;
    PrintedChart chart = PrintChart({.rows = 3, .columns = 8});
    Smudge(chart, chart.Patch(1, 3), 9.0);  // the patch's corners are 4.24 mm from its centre
    ASSERT_TRUE(library.Measure(chart));
    EXPECT_EQ(chart.PatchInk(1, 3).reflectance(550), NeutralInk(0.2).reflectance(550));
    EXPECT_FALSE(chart.HasOneInk(1, 4));
    EXPECT_TRUE(MatchesPrint(chart));
}

// On a row whose patches are all alike, a stain shows the only edges between its ends, a pair that lies on no
// line with the row's outer edges. It is no move of the patches, whichever patch it lies on.
TEST(SpoiltSheet, StainOnARowOfPatchesAllAlikeMovesNoPatch)
{
    for (const auto& [asideMm, diameterMm] : {std::pair{0.5, 3.0}, {1.5, 4.0}, {2.5, 5.0}}) {
        Library library;
        PrintedChart chart = PrintChart(
            {.rows = 3, .columns = 8, .colourAt = [](int, int) { return Cmyk{.cyan = 0.6, .yellow = 0.3}; }});
        Smudge(chart, {chart.Patch(1, 3).x + asideMm, chart.Patch(1, 3).y}, diameterMm);
        ASSERT_TRUE(library.Measure(chart)) << asideMm;
        EXPECT_TRUE(MatchesPrint(chart)) << asideMm;
    }
}

// The text has no return code, so a sheet whose barcode cannot be read must not pass for the one before it. A
// chart without a barcode leaves the text alone.
TEST(BarcodeText, IsEmptyWhenTheSheetsBarcodeCannotBeRead)
{
    Library library;
    const PrintedChart plain = PrintChart({.rows = 1, .columns = 4});
    const auto barcodeChart = [](int checkNumberError) {
        return PrintChart({.kind = ChartKind::WithBarcode,
                           .rows = 1,
                           .columns = 24,
                           .barcodeText = "JOB-17",
                           .checkNumberError = checkNumberError});
    };
    ASSERT_TRUE(library.Measure(barcodeChart(0)));
    ASSERT_TRUE(library.Measure(plain));
    EXPECT_STREQ(VORA_GetBarcodeText(), "JOB-17");

    EXPECT_FALSE(library.PreScan(barcodeChart(1)));
    EXPECT_THAT(LastError(), Is(25000, HasSubstr("barcode detection: checksum not ok")));
    EXPECT_STREQ(VORA_GetBarcodeText(), "");
    ASSERT_TRUE(library.Measure(plain));
    EXPECT_STREQ(VORA_GetBarcodeText(), "");
}

// The refusal of a pre-scan without the wait turns the lamp red, and a lamp that does not answer must not
// make it a failure that ends the last chart.
TEST(CallOrder, PreScanRefusedForWantOfTheWaitKeepsTheLastChartWhateverTheLampAnswers)
{
    const PrintedChart chart =
        PrintChart({.kind = ChartKind::WithBarcode, .rows = 1, .columns = 24, .barcodeText = "JOB-17"});
    for (const auto& [name, fault] : {std::pair{"unanswered", Fault::Silence()},
                                      {"error line", Fault::ErrorLine()},
                                      {"lost bytes", Fault::LostBytes()},
                                      {"short write", Fault::ShortWrite()}}) {
        Library library;
        ASSERT_TRUE(library.Measure(chart)) << name;
        library->Inject(fault, Moment::Command("L r"));
        EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART) << name;
        EXPECT_THAT(LastError(), Is(16000)) << name;
        EXPECT_EQ(library->FaultCount(), 1u) << name;
        EXPECT_TRUE(library->GetState().IsParked()) << name;
        EXPECT_TRUE(MatchesPrint(chart)) << name;
        EXPECT_STREQ(VORA_GetBarcodeText(), "JOB-17") << name;
        ASSERT_TRUE(library.Measure(chart)) << name;
    }
}

// A barcode that was read belongs to its sheet only once the pre-scan has found the sheet as defined: here
// it looks for rectangles at marks printed as rhombi, on the line after the barcode's.
TEST(BarcodeText, IsEmptyWhenThePreScanFailsAfterReadingIt)
{
    for (const ChartKind kind : {ChartKind::WithBarcode, ChartKind::SelfDescribing}) {
        Library library;
        const PrintedChart chart =
            PrintChart({.kind = kind, .rows = 1, .columns = 24, .barcodeText = "JOB-17"});
        ASSERT_TRUE(library.Measure(chart));
        ASSERT_STREQ(VORA_GetBarcodeText(), "JOB-17");

        Define(chart.definition);
        SetOption("24043", "2");
        ASSERT_TRUE(library.Feed(chart.sheet));
        EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_OUT_OF_LIMITS);
        EXPECT_THAT(LastError(), Is(28000, HasSubstr("no mark of row 0")))
            << "type " << static_cast<int>(kind);
        EXPECT_STREQ(VORA_GetBarcodeText(), "") << "type " << static_cast<int>(kind);
    }
}

// The pre-scan has located the chart with its definition, so a change before the chart ends would measure
// other patches or rows, or none (a patch without a width). It is refused before anything is sent, the value
// in force kept, and the chart goes on; the value in force is taken again, as a whole definition set once
// more.
TEST(Definition, ChangedBeforeTheChartEndsIsRefusedAndTheChartGoesOn)
{
    struct Change {
        const char* key;
        const char* value;
        bool afterFirstPair;
        const char* named;
    };
    const Change changes[] = {
        {"MarkerDistance", "90", false, "MarkerDistance"},
        {"DistToFirstField", "13.5", true, "DistToFirstField"},
        {"DistToFirstLineY", "34", false, "DistToFirstLineY"},
        {"NumberOfRows", "10", false, "NumberOfRows"},
        {"NumberOfRows", "2", true, "NumberOfRows"},
        {"NumberOfColumns", "11", true, "NumberOfColumns"},
        {"PatchSizeX", "0", false, "PatchSizeX"},
        {"PatchSizeY", "8", true, "PatchSizeY"},
        {"ChartType", "41", true, "ChartType"},
        {"24043", "2", true, "option 24043"},
        {"NumberOfGraybars", "5", false, "NumberOfGraybars"},
    };
    const PrintedChart chart = PrintChart({.rows = 5, .columns = 12});
    for (const auto& [key, value, afterFirstPair, named] : changes) {
        SCOPED_TRACE(testing::Message()
                     << key << " " << value << (afterFirstPair ? " after the first pair" : ""));
        Library library;
        ASSERT_TRUE(library.PreScan(chart));
        if (afterFirstPair) {
            ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
        }
        const std::string inForce = GetOption(key);
        const std::size_t commands = library->Commands().size();

        EXPECT_EQ(VORA_SetOption(key, value), VORA_ERROR_CHART);
        EXPECT_THAT(LastError(),
                    Is(16000, std::string("wrong operating sequence: ") + named +
                                  " cannot change between the prescan and the end of its chart \r\n"));
        EXPECT_EQ(library->Commands().size(), commands) << "nothing sent, not even the lamp";
        EXPECT_EQ(GetOption(key), inForce);

        Define(chart.definition);
        SetOption(key, inForce);
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_TRUE(MatchesPrint(chart));
        SetOption(key, value);
    }
}

// Each way in which a chart ends frees its definition for the next.
TEST(Definition, MayChangeOnceTheChartHasEnded)
{
    const PrintedChart chart = PrintChart({.rows = 4, .columns = 12});
    const std::pair<const char*, std::function<void(Library&)>> ends[] = {
        {"last row", [](Library&) { EXPECT_TRUE(Succeeds(VORA_TriggerMeasurement(1))); }},
        {"failed row",
         [](Library& library) {
             library->Inject(Fault::LostBytes(), Moment::MovingScan(1, Moment::kForever));
             EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_COMMUNICATION);
         }},
        {"VORA_MoveHome", [](Library&) { EXPECT_TRUE(Succeeds(VORA_MoveHome())); }},
        {"the wait", [](Library&) { VORA_IsChartInserted(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        Library library;
        ASSERT_TRUE(library.PreScan(chart));
        end(library);
        library->ClearFaults();
        SetOption("MarkerDistance", "90");
        SetOption("NumberOfRows", "10");
    }
}

// How far the bar's definition may be off, for a bar of 6 by 110 mm: on a test chart lying straight, and on
// the demo sheet, which lies askew and has rows 8 mm high. The thickness is looked for within a fifth of its
// definition, and also scales the way to row 0. The length is checked against the bar's right end, which is
// looked for near where the definition puts it.
TEST(Definition, OfTheStartBarIsFollowedWithinItsTolerances)
{
    struct Case {
        OptionText option;
        int code;
    };
    const std::vector<Case> onTestChart = {
        {{"LargeBarSizeY", 4.7}, kNoError}, {{"LargeBarSizeY", 7.2}, kNoError},
        {{"LargeBarSizeY", 4.4}, 24000},    {{"LargeBarSizeY", 4.5}, 28000},
        {{"LargeBarSizeY", 7.8}, 24000},    {{"LargeBarSizeY", 9.6}, 24001},
        {{"LargeBarSizeX", 102}, kNoError}, {{"LargeBarSizeX", 117}, kNoError},
        {{"LargeBarSizeX", 101}, 28000},    {{"LargeBarSizeX", 84}, 28000},
        {{"LargeBarSizeX", 83}, 24001},     {{"LargeBarSizeX", 118}, 28000},
        {{"LargeBarSizeX", 119}, 28000},    {{"LargeBarSizeX", 120}, 24001},
        {{"LargeBarSizeX", 125}, 24001},
    };
    // The demo sheet's bar measures up to 110.012 mm, so 102 fails on some reads.
    const std::vector<Case> onDemoSheet = {
        {{"LargeBarSizeY", 4.9}, kNoError}, {{"LargeBarSizeY", 7.7}, kNoError},
        {{"LargeBarSizeY", 4.8}, 24001},    {{"LargeBarSizeY", 7.9}, 24000},
        {{"LargeBarSizeX", 103}, kNoError}, {{"LargeBarSizeX", 117}, kNoError},
        {{"LargeBarSizeX", 84}, 28000},     {{"LargeBarSizeX", 83}, 24001},
        {{"LargeBarSizeX", 120}, 28000},    {{"LargeBarSizeX", 121}, 24001},
    };
    PrintedChart demo = DemoChart();
    demo.definition = PublishedDemoDefinition();
    const struct {
        const char* name;
        PrintedChart chart;
        Placement placement;
        const std::vector<Case>& cases;
    } sheets[] = {
        {"test chart",
         PrintChart({.rows = 2, .columns = 12, .barHeightMm = 6, .barLengthMm = 110, .barToPatchesMm = 30}),
         {},
         onTestChart},
        {"demo sheet", demo, DemoSheet().placement, onDemoSheet},
    };
    // The bar's measured length differs by a few hundredths of a millimetre from one read to the next. Its
    // thickness differs by up to 0.1 mm with where the scan's samples, 0.7 mm apart, fall on its edges: so
    // the ends of its range are also read on sheets fed later by parts of that distance, and on sheets that
    // endless mode has kept, whose scan across the bar begins where they were wound back to.
    constexpr int kReads = 8;
    constexpr double kLaterFeedsMm[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    const auto defineAndFeed = [](Library& library, const PrintedChart& chart, const OptionText& option,
                                  const Placement& placement) {
        Define(chart.definition);
        SetOption(option.name, option.value);
        return library.Feed(chart.sheet, placement);
    };
    for (const auto& [name, chart, placement, cases] : sheets) {
        for (const auto& [option, code] : cases) {
            std::ostringstream what;
            what << name << ": " << option.name << " " << option.value;
            const bool atTheLengthsEdge = option.name == "LargeBarSizeX" && code == kNoError;
            for (int read = 1; read <= (atTheLengthsEdge ? kReads : 1); ++read) {
                Library library({.seed = static_cast<std::uint64_t>(read)});
                ASSERT_TRUE(defineAndFeed(library, chart, option, placement));
                VORA_TriggerPreScan();
                EXPECT_THAT(LastError(), Is(code)) << what.str() << ", read " << read;
            }
            if (option.name != "LargeBarSizeY" || code != kNoError)
                continue;
            for (const double laterMm : kLaterFeedsMm) {
                Library library;
                Placement later = placement;
                later.shift.y += laterMm;
                ASSERT_TRUE(defineAndFeed(library, chart, option, later));
                EXPECT_TRUE(Succeeds(VORA_TriggerPreScan()))
                    << what.str() << ", fed " << laterMm << " mm later";
            }
            for (int read = 1; read <= kReads; ++read) {
                Library library({.seed = static_cast<std::uint64_t>(read)});
                SetOption("EndlessMeasurement", "1");
                ASSERT_TRUE(defineAndFeed(library, chart, option, placement));
                ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()) && Succeeds(VORA_TriggerMeasurement(1)))
                    << what.str();
                ASSERT_TRUE(Succeeds(VORA_IsChartInserted()));
                EXPECT_TRUE(Succeeds(VORA_TriggerPreScan())) << what.str() << ", kept, read " << read;
            }
        }
    }
}

// The patches are placed by the marks' distance as measured, which is right for a print that is scaled as a
// whole. Where the bar and the first row are as defined, the marks may be off their definition only by what
// moves the last patch by 0.4 mm. The demo sheet's last patch lies 131.5 mm from its left mark, and its
// marks measure 143.05 to 143.07 mm apart: 142.63 to 143.48 read.
TEST(Definition, OfTheMarksDistanceIsFollowedOnlyAsFarAsTheSpotStaysOnItsPatch)
{
    struct Case {
        double markerDistanceMm;
        bool reads;
    };
    for (const auto& [distance, reads] :
         {Case{141, false}, {142.55, false}, {142.7, true}, {143.4, true}, {143.6, false}, {145, false}}) {
        Library library;
        PrintedChart demo = DemoChart();
        demo.definition = PublishedDemoDefinition();
        demo.definition.emplace_back("MarkerDistance", distance);
        ASSERT_EQ(library.Measure(demo, DemoSheet().placement), reads) << distance;
        if (reads) {
            EXPECT_TRUE(MatchesPrint(demo)) << distance;
            continue;
        }
        std::ostringstream defined;
        defined << "\ndefined: " << distance << "\n";
        EXPECT_THAT(LastError(), Is(28000, AllOf(StartsWith("alignment markerDistanceRev out of limit"),
                                                 HasSubstr("\nactual: 143.0"), EndsWith(defined.str()))))
            << distance;
        EXPECT_EQ(TryToRead(0), VORA_ERROR_NO_RESULT);
    }
}

// Where the bar and the marks are defined off in one proportion, they pass for a print scaled as a whole, and
// the patches would be placed by that scale. The patches' edges show that the print is not scaled: the demo
// chart as type 0, a test chart lying straight, and one whose patches are all alike, which shows only its
// outer edges against the paper, each printed at 100 %.
TEST(Definition, OfBarAndMarksOffInOneProportionIsToldFromAScaledPrintByThePatchesEdges)
{
    PrintedChart demo = DemoChart();
    demo.definition = {{"ChartType", 0}};
    for (const OptionText& option : PublishedDemoDefinition())
        demo.definition.push_back(option);
    const PrintedChart straight = PrintChart({});
    const PrintedChart alike =
        PrintChart({.colourAt = [](int, int) { return Cmyk{.cyan = 0.6, .yellow = 0.3}; }});
    const struct {
        const char* name;
        const PrintedChart& chart;
        Placement placement;
        std::vector<double> scales;
    } sheets[] = {
        {"demo chart", demo, DemoSheet().placement, {0.97, 0.98, 0.99, 1.01, 1.02, 1.03}},
        {"test chart", straight, {}, {0.98, 1.02}},
        {"patches alike", alike, {}, {0.98, 1.0, 1.02}},
    };
    for (const auto& [name, chart, placement, scales] : sheets) {
        for (const double scale : scales) {
            const std::string what = std::string(name) + " defined at " + std::to_string(scale);
            Library library;
            PrintedChart defined = chart;
            defined.definition.emplace_back("LargeBarSizeX", chart.bar.width * scale);
            defined.definition.emplace_back("MarkerDistance", chart.layout.MarkDistanceMm() * scale);
            const bool reads = library.Measure(defined, placement);
            EXPECT_EQ(reads, scale == 1.0) << what;
            if (reads) {
                EXPECT_TRUE(MatchesPrint(chart)) << what;
                continue;
            }
            EXPECT_THAT(LastError(),
                        Is(28000, StartsWith("patches not where the definition puts them: along row 0")))
                << what;
            EXPECT_EQ(TryToRead(0), VORA_ERROR_NO_RESULT) << what;
        }
    }
}

// The first and the last patch may lie 0.45 mm from where the grid puts them, as the patches' edges show.
// Every patch of a test chart is moved by as much as its distance to the first patch is defined off.
TEST(Definition, OfTheDistanceToTheFirstPatchIsFollowedAsFarAsThePatchesEdgesAllow)
{
    for (const auto& [off, reads] : {std::pair{-0.35, true}, {0.35, true}, {-0.5, false}, {0.5, false}}) {
        Library library;
        PrintedChart chart = PrintChart({});
        chart.definition.emplace_back("DistToFirstField", chart.layout.MarkToFirstPatchMm() + off);
        ASSERT_EQ(library.Measure(chart), reads) << off;
        if (reads)
            EXPECT_TRUE(MatchesPrint(chart)) << off;
        else
            EXPECT_THAT(LastError(), Is(28000, AllOf(StartsWith("patches not where the definition puts them"),
                                                     EndsWith("more than 0.45 mm\n"))))
                << off;
    }
}

// A distance to the first patch off by whole patches puts every patch on its neighbour, whose edges agree
// with the grid: the print that then lies between a mark and the patch beside it shows it, with as many
// columns as printed or with fewer, so that the last one still fits between the marks.
TEST(Definition, OfTheFirstPatchOffByWholePatchesIsToldByThePrintBesideTheMark)
{
    PrintedChart demo = DemoChart();
    demo.definition = {{"ChartType", 0}};
    for (const OptionText& option : PublishedDemoDefinition())
        demo.definition.push_back(option);
    const PrintedChart narrow = PrintChart({.columns = 12, .patchWidthMm = 5});
    const PrintedChart wide = PrintChart({.rows = 3, .columns = 30, .patchWidthMm = 5, .patchHeightMm = 5});
    const struct {
        const char* name;
        const PrintedChart& chart;
        Placement placement;
        int columnsOff;
        double patchesOff;
    } slips[] = {
        {"12 patches of 5 mm", narrow, {}, 0, 1},
        {"30 patches of 5 mm", wide, {}, -1, 1},
        {"demo chart", demo, DemoSheet().placement, -1, 1},
        {"demo chart", demo, DemoSheet().placement, -2, 2},
    };
    for (const auto& [name, chart, placement, columnsOff, patchesOff] : slips) {
        const std::string what = std::string(name) + ", first patch " + std::to_string(patchesOff) +
                                 " patches off, columns " + std::to_string(columnsOff);
        Library library;
        PrintedChart defined = chart;
        defined.definition.emplace_back("NumberOfColumns", chart.layout.columns + columnsOff);
        defined.definition.emplace_back("DistToFirstField", chart.layout.MarkToFirstPatchMm() +
                                                                patchesOff * chart.layout.patchWidthMm);
        EXPECT_FALSE(library.Measure(defined, placement)) << what;
        EXPECT_THAT(LastError(), Is(28000, AllOf(StartsWith("patches not where the definition puts them"),
                                                 HasSubstr("between a mark and the patch beside it"))))
            << what;
    }
}

// The feed is measured from the bar to row 0, so a first row defined further or nearer than printed would
// pass for a feed that much longer or shorter, and the rows a whole row off would be read under the numbers
// of others. The demo sheet's row 0 lies 27 mm below its bar, its rows 8 mm apart: its way to row 0 may be
// defined from about 26.1 to 28 mm, where the feed ratio that it gives stays within 3.5 % of the feed's.
// Further off, the scan finds the marks of another row, or none.
TEST(Definition, OfTheWayToRow0IsFollowedWithinTheFeedsTolerance)
{
    struct Case {
        double distanceMm;
        const char* refusal;  // none: reads as printed
    };
    const char* const kOutOfLimit = "alignment distToFirstLine out of limit";
    const char* const kNoMark = "alignment distToFirstLine: no mark of row 0 where the definition puts it";
    const Case cases[] = {
        {25.75, kOutOfLimit}, {26, kOutOfLimit}, {26.25, nullptr},    {27.75, nullptr},  {28.25, kOutOfLimit},
        {28.5, kOutOfLimit},  {13, kNoMark},     {19, kNoMark},       {22.5, kNoMark},   {23, kNoMark},
        {31, kNoMark},        {39, kNoMark},     {31.5, kOutOfLimit}, {33, kOutOfLimit}, {37, kOutOfLimit},
        {38.5, kOutOfLimit},  {41, kOutOfLimit}, {45, kOutOfLimit},
    };
    for (const auto& [distance, refusal] : cases) {
        SCOPED_TRACE(testing::Message() << "DistToFirstLineY " << distance);
        Library library;
        PrintedChart demo = DemoChart();
        demo.definition = PublishedDemoDefinition();
        demo.definition.emplace_back("NumberOfRows", 6);
        demo.definition.emplace_back("DistToFirstLineY", distance);
        const bool reads = library.Measure(demo, DemoSheet().placement);
        EXPECT_EQ(reads, refusal == nullptr);
        if (reads) {
            for (const int row : {0, 5}) {
                EXPECT_THAT(ReadSpectrum(row, 3), IsSpectrum(demo.PatchSpectrum(row, 3), 0.02)) << row;
            }
            continue;
        }
        EXPECT_THAT(LastError(), Is(28000, AllOf(StartsWith(refusal), HasSubstr("row 0 not as defined"))));
        EXPECT_EQ(TryToRead(0), VORA_ERROR_NO_RESULT);
    }
}

TEST(PulledSheet, GivesAnErrorOrHadBeenMeasured)
{
    Library library;
    const PrintedChart chart = PrintChart({.rows = 2, .columns = 8, .paper = BrightenedPaper()});
    SetOption("MeasurementFlow", "1");

    // Each of the four scans has about 150 samples.
    int errors = 0;
    for (std::size_t samples = 1; samples < 620; samples += 13) {
        ASSERT_TRUE(library.PreScan(chart));
        library->PullSheet(samples);
        if (VORA_TriggerMeasurement(1) == VORA_OK)
            EXPECT_TRUE(MatchesPrintWithUv(chart)) << "pulled after " << samples << " samples";
        else
            ++errors;
        library->PullSheet();
    }
    EXPECT_GT(errors, 0);
}

}  // namespace

namespace {

TEST(ExceptionLog, TellsWhereAndWhenThePreScanFailed)
{
    // The numbers of the date and the time have no leading zeros.
    const std::regex entry("\n-{40}\nTriggerPreScan \\(Error from % date:\\t[1-9]\\d?\\.[1-9]\\d?\\.20\\d\\d"
                           "\\t(0|[1-9]\\d?):(0|[1-9]\\d?):(0|[1-9]\\d?)\\n\\):\\n");

    for (const std::string level : {"0", "1"}) {
        ScratchFolder folder;
        Library library;
        Define(PrintChart({.rows = 2, .columns = 8}).definition);
        SetOption("LoggingLevel", level);
        ASSERT_TRUE(library.Feed(BlankSheet()));
        EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART);
        const Failure failure = LastError();
        ASSERT_THAT(failure, Is(24000));

        const std::string log = ReadText("Log_Exceptions.txt");
        std::smatch found;
        if (level == "0") {
            EXPECT_EQ(log, "");
        } else {
            ASSERT_TRUE(std::regex_search(log, found, entry)) << log;
            EXPECT_EQ(found.suffix().str(), failure.text + "\nErrorCode = 24000");
        }

        // The chart has ended, with the lamp red and the head parked.
        EXPECT_THAT(library->Commands(), testing::Contains("L r 00"));
        EXPECT_TRUE(library->GetState().IsParked());
        EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_CHART);
        EXPECT_THAT(LastError(), Is(16000));
    }
}

// A bar that looks too thin has probably slipped under the rollers, so it is scanned again, five times at
// most. Only a nominal thickness below 4.8 mm lets the search accept such a bar. A sheet that stays in, in
// endless mode, is scanned over the bar as often.
TEST(PreScan, ScansAThinBarFiveTimes)
{
    for (const std::string endless : {"0", "1"}) {
        Library library;
        const PrintedChart chart = PrintChart({.rows = 2, .columns = 8, .barHeightMm = 3.6});
        SetOption("EndlessMeasurement", endless);
        Define(chart.definition);
        SetOption("LargeBarSizeY", "4");
        ASSERT_TRUE(library.Feed(chart.sheet));
        library->ClearTranscript();
        EXPECT_TRUE(Succeeds(VORA_TriggerPreScan())) << "endless " << endless;

        // Five across the bar, one along it and one along row 0; a scan that goes nowhere is a calibration.
        const auto scans = std::ranges::count_if(library->Commands(), [](const std::string& command) {
            return command.starts_with("S g ") && !command.ends_with(" 0000 0000");
        });
        EXPECT_EQ(scans, 7) << "endless " << endless;
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1))) << "endless " << endless;
        EXPECT_TRUE(MatchesPrint(chart)) << "endless " << endless;
    }
}

// In endless mode a reply lost on the way back must not send the sheet out of the rollers: the sheet has
// moved all the same, and a second wind-back from where it was would go as far again.
TEST(EndlessMode, KeepsTheSheetWhateverFailsOnItsWayBack)
{
    const PrintedChart chart = PrintChart({.rows = 3, .columns = 6, .barToPatchesMm = 12});
    const auto measure = [&](Library& library) {
        SetOption("EndlessMeasurement", "1");
        return library.Measure(chart);
    };
    std::size_t transfers = 0;
    double homeMm = 0;
    {
        Library library;
        ASSERT_TRUE(measure(library));
        transfers = library->TransferCount();
        homeMm = library->GetState().feedMm;
    }

    constexpr std::size_t kWayBack = 31;  // from the wind-back on: the move, its count, and the parking
    for (const auto& [name, fault] : {std::pair{"lost bytes", Fault::LostBytes()},
                                      {"unanswered", Fault::Timeout()},
                                      {"silence", Fault::Silence()},
                                      {"error line", Fault::ErrorLine()}}) {
        for (std::size_t transfer = transfers - kWayBack + 1; transfer <= transfers; ++transfer) {
            SCOPED_TRACE(testing::Message() << name << " at transfer " << transfer);
            Library library;
            library->Inject(fault, Moment::Transfer(transfer));
            measure(library);
            ASSERT_TRUE(library->GetState().sheetPresent);
            EXPECT_NEAR(library->GetState().feedMm, homeMm, 0.1);

            ASSERT_TRUE(Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                        Succeeds(VORA_TriggerMeasurement(1)));
            EXPECT_TRUE(MatchesPrint(chart));
        }
    }
}

// Unplugged and plugged in again, the instrument is reset, and only the library can tell where the sheet is:
// a move whose reply is lost has been carried out, and a scan that was never sent has not. A sheet that the
// failure could not wind back, as when the scan had run, is wound back once the instrument is there again.
TEST(EndlessMode, KeepsTheSheetInItsPlaceWhenUnpluggedOnTheWay)
{
    // A short sheet, which the scan across the bar carries out of the line sensor's sight.
    const PrintedChart chart = PrintChart({.rows = 3, .columns = 6, .barToPatchesMm = 9});
    const auto unplugAfter = [](Instrument& instrument, std::size_t transfers) {
        return Fault::Action(
            [&instrument, transfers] { instrument.Inject(Fault::Unplug(), Moment::Transfer(transfers)); });
    };
    enum class Unplugged { AfterAMove, AtAScan, InAScansData };
    for (const Unplugged when : {Unplugged::AfterAMove, Unplugged::AtAScan, Unplugged::InAScansData}) {
        for (std::size_t occurrence = 1;; ++occurrence) {
            SCOPED_TRACE(testing::Message()
                         << "unplugged " << static_cast<int>(when) << " at " << occurrence);
            Library library;
            SetOption("EndlessMeasurement", "1");
            Define(chart.definition);
            ASSERT_TRUE(library.Feed(chart.sheet));
            if (when == Unplugged::AfterAMove)
                library->Inject(unplugAfter(*library, 1), Moment::Command("M A", occurrence));
            else if (when == Unplugged::AtAScan)
                library->Inject(Fault::Unplug(), Moment::MovingScan(occurrence));
            else
                library->Inject(unplugAfter(*library, 3), Moment::MovingScan(occurrence));
            if (Succeeds(VORA_TriggerPreScan()))
                VORA_TriggerMeasurement(1);
            if (library->FaultCount() == 0)
                break;

            library->PlugIn();
            ASSERT_TRUE(library->GetState().sheetPresent);
            ASSERT_TRUE(Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                        Succeeds(VORA_TriggerMeasurement(1)));
            EXPECT_TRUE(MatchesPrint(chart));
        }
    }
}

// A short sheet, which the pre-scan's first scan carries beyond the line sensor's sight, where the rollers
// still hold it: the instrument is unplugged once that scan has run, and plugged in again.
const PrintedChart kShortChart = PrintChart({.rows = 3, .columns = 6, .barToPatchesMm = 9});

void LeaveTheShortSheetBeyondSight(Library& library)
{
    Define(kShortChart.definition);
    ASSERT_TRUE(library.Feed(kShortChart.sheet));
    Instrument& instrument = *library;
    library->Inject(Fault::Action([&] { instrument.Inject(Fault::Unplug(), Moment::Transfer()); }),
                    Moment::MovingScan());
    EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_COMMUNICATION);
    ASSERT_TRUE(library->GetState().sheetPresent);
    ASSERT_GT(library->GetState().feedMm, kShortChart.sheet.Length());
    library->PlugIn();
}

// A sheet that a failure could not give back, since the instrument had gone, is given back at the next wait,
// before a new sheet is looked for.
TEST(Unplugging, LeavesNoSheetInTheRollersOnceTheInstrumentIsBack)
{
    Library library;
    LeaveTheShortSheetBeyondSight(library);
    EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
    EXPECT_FALSE(library->GetState().sheetPresent);
    ASSERT_TRUE(library.Measure(kShortChart));
    EXPECT_TRUE(MatchesPrint(kShortChart));
}

// The wait that gives such a sheet back may fail in its turn. An application calls the wait again until it
// answers VORA_OK, and that call must not take the sheet for gone.
TEST(Unplugging, KeepsTheNoteOfTheSheetLeftBehindUntilItIsOut)
{
    for (const auto& [name, fault] : {std::pair{"error line", Fault::ErrorLine()},
                                      {"lost write", Fault::Silence()},
                                      {"write time-out", Fault::Timeout()}}) {
        SCOPED_TRACE(name);
        Library library;
        LeaveTheShortSheetBeyondSight(library);
        const std::size_t struck = library->FaultCount();
        library->Inject(fault, Moment::Command("M A 0000 d4bb"));  // the move that gives it back
        EXPECT_NE(VORA_IsChartInserted(), VORA_OK);
        ASSERT_EQ(library->FaultCount(), struck + 1);
        EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
        EXPECT_FALSE(library->GetState().sheetPresent) << "at feed " << library->GetState().feedMm << " mm";
        ASSERT_TRUE(library.Measure(kShortChart));
        EXPECT_TRUE(MatchesPrint(kShortChart));
    }
}

// A reset forgets the sheet, in either mode, and the first wait after the start gives back what it finds in:
// here what the start-up's first move draws back into the line sensor's sight.
TEST(Unplugging, LeavesNoSheetInTheRollersOnceTheLibraryIsResetToo)
{
    for (const char* endless : {"0", "1"}) {
        SCOPED_TRACE(testing::Message() << "EndlessMeasurement " << endless);
        Library library;
        SetOption("EndlessMeasurement", endless);
        LeaveTheShortSheetBeyondSight(library);
        ResetLibrary();
        SetOption("EndlessMeasurement", endless);
        Define(kShortChart.definition);
        EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
        EXPECT_FALSE(library->GetState().sheetPresent) << "at feed " << library->GetState().feedMm << " mm";
        ASSERT_TRUE(library.Measure(kShortChart));
        EXPECT_TRUE(MatchesPrint(kShortChart));
    }
}

// An instrument that has gone by the time a flow cleans up is not what the caller is told about.
TEST(CleanUp, KeepsTheFlowsOwnFailureWhenTheHeadCannotGoHome)
{
    Library library;
    PrintedChart chart = PrintChart({.rows = 5, .columns = 16});
    EraseMark(chart, 3, Side::Right);
    ASSERT_TRUE(library.PreScan(chart));
    library->Inject(Fault::Unplug(), Moment::Command("L r"));
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_CHART);
    EXPECT_THAT(LastError(), Is(26000));
    EXPECT_EQ(library->UnplugCount(), 1u);

    library->PlugIn();
    const PrintedChart sound = PrintChart({.rows = 1, .columns = 4});
    ASSERT_TRUE(library.Measure(sound));
    EXPECT_TRUE(MatchesPrint(sound));
}

// What a failure leaves, once a chart has been measured on the same sheet: where the sheet is, which rows
// read, and the barcode text; and that the next chart goes on from the wait. In endless mode the chart before
// has left the sheet 40 mm above row 0, where the next pre-scan begins, and where a failed row takes it back.
TEST(AfterAFailure, SheetRowsAndBarcodeTextAreThoseOfItsKind)
{
    // Kept: in, where the clean-up took it; Stuck: where the unplugging caught it, the head not parked.
    enum class Place { Out, Waiting, Kept, Stuck };
    enum class Rows { LastChart, FirstTwo, None };
    struct Kind {
        const char* name;
        std::function<std::int32_t(Library&)> fail;
        int code;
        Place normal;
        Place endless;
        Rows rows;
        bool keepsText;
        bool onAnotherSheet = false;
    };
    const PrintedChart chart =
        PrintChart({.kind = ChartKind::WithBarcode, .rows = 4, .columns = 24, .barcodeText = "JOB-17"});
    const ControlStrip strip = BlankControlStrip(10);  // long enough to stay in
    PrintedChart withoutRow2 = chart;
    EraseRow(withoutRow2, 2);

    double waitingMm = 0;  // where the sheet lay before the failed chart began
    // As an application waits: in endless mode the chart's sheet is still in, unless another takes its place.
    const auto wait = [&](Library& library, const VirtualInstrument::Sheet* other = nullptr) {
        if (VORA_IsChartInserted() == VORA_NO_CHART || other)
            library->Feed(other ? *other : chart.sheet);
        EXPECT_TRUE(Succeeds(VORA_IsChartInserted()));
        waitingMm = library->GetState().feedMm;
    };
    const auto twoRows = [&](Library& library) {
        wait(library);
        EXPECT_TRUE(Succeeds(VORA_TriggerPreScan()) && Succeeds(VORA_TriggerMeasurement(0)));
    };
    const auto preScan = [] { return VORA_TriggerPreScan(); };
    const auto measure = [] { return VORA_TriggerMeasurement(1); };
    using Call = std::function<std::int32_t()>;
    // The option is spoilt once the sheet waits; once the pre-scan has found the chart, it could not be.
    const auto spoilt = [&](const char* key, const char* value, Call call) {
        return [&, key, value, call](Library& library) {
            wait(library);
            SetOption(key, value);
            return call();
        };
    };
    const auto unplugged = [](Library& library, Moment moment, const Call& call) {
        library->Inject(Fault::Unplug(), moment);
        const std::int32_t code = call();
        library->PlugIn();
        return code;
    };
    using enum Place;
    using enum Rows;
    const Kind kinds[] = {
        {"pre-scan without the wait", [&](Library&) { return preScan(); }, 16000, Out, Waiting, LastChart,
         true},
        {"measurement without a pre-scan", [&](Library&) { return measure(); }, 16000, Out, Waiting,
         LastChart, true},
        {"definition refused by the pre-scan", spoilt("MarkerDistance", "40", preScan), 21005, Waiting,
         Waiting, None, false},
        {"type refused by the measurement", spoilt("ChartType", "30", measure), 21013, Waiting, Waiting,
         LastChart, true},
        {"strip of no known layout", spoilt("ChartType", "12", measure), 21013, Waiting, Waiting, LastChart,
         true},
        {"bar not found", spoilt("LargeBarSizeY", "9", preScan), 24000, Out, Waiting, None, false},
        {"marks not found after two rows",
         [&](Library& library) {
             wait(library, &withoutRow2.sheet);
             EXPECT_TRUE(Succeeds(VORA_TriggerPreScan()) && Succeeds(VORA_TriggerMeasurement(0)));
             return measure();
         },
         26000, Out, Kept, FirstTwo, true, true},
        {"scans failing after two rows",
         [&](Library& library) {
             twoRows(library);
             library->Inject(Fault::LostBytes(), Moment::MovingScan(1, Moment::kForever));
             return measure();
         },
         14009, Out, Waiting, FirstTwo, true},
        {"strip not matched",
         [&](Library& library) {
             Define(strip.definition);
             wait(library, &strip.sheet);
             return measure();
         },
         27000, Out, Waiting, LastChart, true, true},
        {"unplugged in the pre-scan",
         [&](Library& library) {
             wait(library);
             return unplugged(library, Moment::MovingScan(3), preScan);
         },
         14009, Stuck, Stuck, None, false},
        {"unplugged after two rows",
         [&](Library& library) {
             twoRows(library);
             return unplugged(library, Moment::MovingScan(), measure);
         },
         14000, Stuck, Stuck, FirstTwo, true},
    };
    for (const bool endless : {false, true}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(testing::Message() << kind.name << (endless ? ", endless" : ""));
            Library library;
            SetOption("EndlessMeasurement", endless ? "1" : "0");
            ASSERT_TRUE(library.Measure(chart));
            waitingMm = library->GetState().feedMm;

            EXPECT_NE(kind.fail(library), VORA_OK);
            EXPECT_THAT(LastError(), Is(kind.code));
            const State state = library->GetState();
            const Place place = endless ? kind.endless : kind.normal;
            EXPECT_EQ(state.sheetPresent, place != Out);
            EXPECT_EQ(state.IsParked(), place != Stuck);
            if (place == Waiting) {
                EXPECT_NEAR(state.feedMm, waitingMm, 0.1);
            }

            EXPECT_EQ(TryToRead(0), kind.rows == None ? VORA_ERROR_NO_RESULT : VORA_OK);
            if (kind.rows == LastChart) {
                EXPECT_TRUE(MatchesPrint(chart));
            } else if (kind.rows == FirstTwo) {
                EXPECT_THAT(ReadSpectrum(1, 23), IsSpectrum(chart.PatchSpectrum(1, 23)));
                EXPECT_EQ(TryToRead(2), VORA_ERROR_NO_RESULT);
            }
            EXPECT_STREQ(VORA_GetBarcodeText(), kind.keepsText ? "JOB-17" : "");

            // Step 3 gives the sheet back, or in endless mode measures it again.
            library->ClearFaults();
            Define(chart.definition);
            if (!endless) {
                EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
                EXPECT_FALSE(library->GetState().sheetPresent);
                ASSERT_TRUE(library.Measure(chart));
            } else {
                if (kind.onAnotherSheet)
                    library->Feed(chart.sheet);
                ASSERT_TRUE(Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                            Succeeds(VORA_TriggerMeasurement(1)));
                EXPECT_TRUE(library->GetState().sheetPresent);
            }
            EXPECT_TRUE(MatchesPrint(chart));
            EXPECT_STREQ(VORA_GetBarcodeText(), "JOB-17");
        }
    }
}

// Before row 0 has been measured the sheet goes back to where the pre-scan began, here its edge, and not to
// 40 mm above row 0, which lies 8 mm in.
TEST(EndlessMode, FailureInRow0TakesTheSheetBackToWhereThePreScanBegan)
{
    Library library;
    const PrintedChart chart = PrintChart({.rows = 4, .barToPatchesMm = 12});
    SetOption("EndlessMeasurement", "1");
    ASSERT_TRUE(library.PreScan(chart));
    library->Inject(Fault::LostBytes(), Moment::MovingScan(1, Moment::kForever));
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_COMMUNICATION);
    ASSERT_TRUE(library->GetState().sheetPresent);
    EXPECT_NEAR(library->GetState().feedMm, 0.0, 0.1);

    library->ClearFaults();
    ASSERT_TRUE(Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                Succeeds(VORA_TriggerMeasurement(1)));
    EXPECT_TRUE(MatchesPrint(chart));
}

// A first row defined further down than it is printed makes the chart fail, and the sheet is wound back
// above what was taken for row 0. It goes no further than its bar, so that it reads once the definition is
// mended.
TEST(EndlessMode, SheetWhoseFirstRowWasDefinedTooFarReadsOnceTheDefinitionIsMended)
{
    for (const char* distance : {"38", "43"}) {  // printed 27
        SCOPED_TRACE(testing::Message() << "DistToFirstLineY " << distance);
        Library library;
        PrintedChart demo = DemoChart();
        demo.definition = PublishedDemoDefinition();
        SetOption("EndlessMeasurement", "1");
        Define(demo.definition);
        SetOption("DistToFirstLineY", distance);
        ASSERT_TRUE(library.Feed(demo.sheet, DemoSheet().placement));
        EXPECT_FALSE(Succeeds(VORA_TriggerPreScan()) && Succeeds(VORA_TriggerMeasurement(1)));
        ASSERT_TRUE(library->GetState().sheetPresent);

        Define(demo.definition);
        ASSERT_TRUE(Succeeds(VORA_IsChartInserted()) && Succeeds(VORA_TriggerPreScan()) &&
                    Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_TRUE(MatchesPrint(demo));
    }
}

// The grid of a chart that describes itself comes with its barcode, so it is checked once the sheet has
// moved: here one whose marks lie further apart than any may.
TEST(Definition, ThatComesWithTheBarcodeIsRefusedOnceTheSheetHasMoved)
{
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "normal");
        Library library;
        SetOption("EndlessMeasurement", endless ? "1" : "0");
        const PrintedChart chart = PrintChart({.kind = ChartKind::SelfDescribing, .rows = 1, .columns = 36});
        ASSERT_FALSE(library.PreScan(chart));
        EXPECT_THAT(LastError(), Is(21005));
        EXPECT_EQ(library->GetState().sheetPresent, endless);
        if (endless) {
            EXPECT_NEAR(library->GetState().feedMm, 0.0, 0.1);
        }
        EXPECT_STREQ(VORA_GetBarcodeText(), "");
    }
}

}  // namespace
