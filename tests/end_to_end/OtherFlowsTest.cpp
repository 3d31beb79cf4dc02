// Edge-to-edge charts, control strips, the log files, and the paths behind the process-wide switches.
#include "end_to_end/PrintCheck.h"
#include "highlevel/Switches.h"
#include "highlevel/chemistry/MeasureFileParser.h"
#include "highlevel/simulation/ScanSimulation.h"
#include "lowlevel/CScanner.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"

#include <algorithm>
#include <regex>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;
using Orvandel::DeviceDriver::TOLM::HighLevel::Switches;
using Orvandel::DeviceDriver::TOLM::HighLevel::switches;
using Orvandel::DeviceDriver::TOLM::LowLevel::ScanDirection;
using testing::HasSubstr;

// Values below 1 that went through a log file, which keeps six digits.
constexpr double kSixDigits = 1e-6;

class ScopedSwitches {
public:
    explicit ScopedSwitches(const Switches& values) { switches = values; }
    ~ScopedSwitches() { switches = {}; }
};

std::vector<Bands> ReadAll(int rows, int columns, const std::string& condition = "M2")
{
    std::vector<Bands> spectra;
    for (int patch = 0; patch < rows * columns; ++patch)
        spectra.push_back(ReadSpectrum(patch / columns, patch % columns, condition));
    return spectra;
}

void ExpectSame(const std::vector<Bands>& found, const std::vector<Bands>& expected, double tolerance)
{
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t patch = 0; patch < found.size(); ++patch)
        EXPECT_THAT(found[patch], IsSpectrum(expected[patch], tolerance)) << "patch " << patch;
}

testing::AssertionResult MeasureStrip(Library& library, const ControlStrip& strip,
                                      const Placement& placement = {})
{
    Define(strip.definition);
    const testing::AssertionResult fed = library.Feed(strip.sheet, placement);
    return fed ? Succeeds(VORA_TriggerMeasurement(1)) : fed;
}

// Each sample that lies well on the bar must show the gray that is printed at its reported position.
void ExpectGraybar(const EdgeToEdgeChart& print, int bar, const std::function<Bands(const Bands&)>& correct)
{
    constexpr double kSheetEdgeMm = 9.0 + 11.84;
    constexpr double kClearOfEdgeMm = 4.0;
    const int row = 2 + bar;
    int onBar = 0;
    for (int sample = 0; sample < VORA_GetNumberOfSamples(row); ++sample) {
        float position[VORA_POSITION_SIZE];
        ASSERT_TRUE(Succeeds(VORA_GetPosition(position, row, sample)));
        EXPECT_NEAR(position[1], print.GrayBarY(bar), 0.3);

        const double x = position[0] - kSheetEdgeMm;
        if (x < kClearOfEdgeMm || x > print.chart.sheet.Width() - kClearOfEdgeMm)
            continue;
        ++onBar;
        EXPECT_THAT(ReadSpectrum(row, sample), IsSpectrum(correct(TrueSpectrum(print.GrayBarInk(bar, x)))))
            << "bar " << bar << " at " << x;
    }
    EXPECT_GT(onBar, (print.chart.sheet.Width() - 2 * kClearOfEdgeMm) / 0.7 - 2);
}

TEST(EdgeToEdge, GivesThePrintedSpectraAtTheReportedPositions)
{
    for (const auto& [bars, kwpa] : {std::pair{1, false}, {3, false}, {1, true}, {3, true}}) {
        SCOPED_TRACE(testing::Message() << bars << " bars, KWPA " << kwpa);
        Library library({.options = static_cast<std::uint16_t>(kwpa ? 0 : Option::kKwpaOff)});
        const EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8}, {.count = bars});
        ASSERT_TRUE(library.Measure(print.chart));

        const auto correct = [kwpa = kwpa](const Bands& printed) {
            return kwpa ? WithKwpa(printed) : printed;
        };
        for (const int row : {0, 1}) {
            EXPECT_EQ(VORA_GetNumberOfSamples(row), 0);
            for (int column = 0; column < 8; ++column)
                EXPECT_THAT(ReadSpectrum(row, column),
                            IsSpectrum(correct(print.chart.PatchSpectrum(0, column))));
        }
        for (int bar = 0; bar < bars; ++bar)
            ExpectGraybar(print, bar, correct);
        EXPECT_EQ(TryToRead(2 + bars), VORA_ERROR_NO_RESULT);
        EXPECT_TRUE(library->GetState().IsParked());
    }
}

// The bars of a pair are scanned along the same stretch, one from the home and the other back to it, and
// each scan leaves out as many samples at either end. A sample's spectrum is given the position of the next
// record along its travel, so the two ranges may differ by two sampling distances.
TEST(EdgeToEdge, ForwardAndReverseBarsHaveTheSameSamplesAlongTheirStretch)
{
    constexpr double kSamplingDistanceMm = 0.6949;
    const EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8});
    for (const Placement& placement :
         {Placement{}, Placement{.skew = 0.02}, Placement{.skew = -0.02, .shift = {2, 1}}}) {
        SCOPED_TRACE(testing::Message() << "skew " << placement.skew);
        Library library;
        ASSERT_TRUE(library.Measure(print.chart, placement));
        const int forward = VORA_GetNumberOfSamples(2);
        const int reverse = VORA_GetNumberOfSamples(3);
        EXPECT_NEAR(forward, reverse, 1);

        const auto along = [](int row, int sample) {
            float position[VORA_POSITION_SIZE];
            EXPECT_TRUE(Succeeds(VORA_GetPosition(position, row, sample)));
            return position[0];
        };
        EXPECT_NEAR(along(2, 0), along(3, reverse - 1), 2 * kSamplingDistanceMm) << "nearest the home";
        EXPECT_NEAR(along(2, forward - 1), along(3, 0), 2 * kSamplingDistanceMm) << "furthest from it";
    }
}

TEST(EdgeToEdge, RetriedBarsAreDeliveredOnceAndHaveNoUvRows)
{
    Library library;
    const EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8});
    SetOption("MeasurementFlow", "1");
    ASSERT_TRUE(library.PreScan(print.chart));
    library->Inject(Fault::LostBytes(), Moment::MovingScan(6, 2));  // after the four of the patches
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));

    EXPECT_EQ(library->FaultCount(), 2u);
    for (int bar = 0; bar < 3; ++bar)
        ExpectGraybar(print, bar, std::identity());
    EXPECT_EQ(TryToRead(5), VORA_ERROR_NO_RESULT);
    EXPECT_EQ(TryToRead(1, "M0"), VORA_OK);
    EXPECT_EQ(TryToRead(2, "M0"), VORA_ERROR_NO_RESULT);
}

// The count that the retry declares is a guess, which must not pass for a feed that runs long or short.
TEST(EdgeToEdge, BarsAreMetInTheMiddleAfterTheCountWasLost)
{
    const EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8});
    for (const std::size_t scan : {1, 2}) {
        Library library;
        ASSERT_TRUE(library.PreScan(print.chart, {.skew = 0.02}));
        library->Inject(Fault::Replug(), Moment::MovingScan(scan));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));

        // The last bar's first sample lies at the sheet's left edge, which the skew leaves in its place.
        float position[VORA_POSITION_SIZE];
        ASSERT_TRUE(Succeeds(VORA_GetPosition(position, 4, 0)));
        EXPECT_NEAR(position[1], print.GrayBarY(2), 0.5) << "scan " << scan;
    }
}

TEST(EdgeToEdge, ClosingMarksShowThatABarWasMissed)
{
    Library library;
    EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8});
    print.chart.definition.emplace_back("GrayBarInterval", 15);
    EXPECT_FALSE(library.Measure(print.chart));
    EXPECT_THAT(LastError(), Is(26000));
}

// The gray bars and the closing line are no rows of patches: the sheet goes back to 40 mm above its one row,
// to be measured again, wherever the bars lie.
TEST(EdgeToEdge, InEndlessModeIsWoundBackTo40MmAboveItsRow)
{
    for (const GrayBarLayout bars : {GrayBarLayout{}, {.count = 5, .intervalMm = 40}}) {
        SCOPED_TRACE(testing::Message() << bars.count << " bars " << bars.intervalMm << " mm apart");
        Library library;
        const EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8, .barToPatchesMm = 12}, bars);
        SetOption("EndlessMeasurement", "1");
        ASSERT_TRUE(library.Measure(print.chart));
        EXPECT_NEAR(library->GetState().feedMm, print.chart.firstMark.y - 40, 0.3);

        ASSERT_TRUE(Succeeds(VORA_IsChartInserted()));
        ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        for (int column = 0; column < 8; ++column)
            EXPECT_THAT(ReadSpectrum(1, column), IsSpectrum(print.chart.PatchSpectrum(0, column)));
    }
}

TEST(ControlStrips, GiveTheirFieldsInOrderWhicheverEndGoesFirst)
{
    Library library;
    SetOption("NumberOfRows", "2");
    SetOption("MeasurementFlow", "1");
    for (const int type : kControlStripTypes) {
        const ControlStrip strip = PrintControlStrip(type);
        for (const bool upsideDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (upsideDown ? ", upside down" : ""));
            ASSERT_TRUE(MeasureStrip(library, strip, {.upsideDown = upsideDown}));
            for (int field = 0; field < 5; ++field)
                EXPECT_THAT(ReadSpectrum(field, 0), IsSpectrum(TrueSpectrum(strip.fields[field].ink), 0.005))
                    << field;
            EXPECT_EQ(TryToRead(5), VORA_ERROR_NO_RESULT);
            EXPECT_EQ(TryToRead(0, "M0"), VORA_ERROR_NO_RESULT);
        }
    }
}

bool ReadsAsPrinted(const ControlStrip& strip)
{
    for (int field = 0; field < 5; ++field) {
        const Bands measured = ReadSpectrum(field, 0);
        const Bands printed = TrueSpectrum(strip.fields[field].ink);
        for (std::size_t band = 0; band < printed.size(); ++band)
            if (std::abs(measured[band] - printed[band]) > 0.005)
                return false;
    }
    return true;
}

// The spot must keep 1.8 mm inside both side edges of every field. Beyond, a field is averaged together with
// the base beside it, as steadily as on the field, and nothing tells the library.
TEST(ControlStrips, AreReadWhileTheScannedLineKeepsOnTheirFields)
{
    struct Reach {
        int type;
        Placement placement;
        const char* chartSizeX;
        bool readsAsPrinted;
    };
    // The fields are 25 mm wide, on the middle of a strip 35 mm wide: the line may lie 10.7 mm aside. The
    // last field of type 10 ends 236.75 mm from the leading edge, at either end.
    const Reach reaches[] = {
        {24, {.shift = {10.7, 0.0}}, "35", true},
        {24, {.shift = {-10.7, 0.0}}, "35", true},
        {24, {.shift = {-11.0, 0.0}}, "35", false},
        {24, {}, "13.6", true},
        {24, {}, "56.4", true},
        {24, {}, "13", false},
        {10, {.skew = 0.0452}, "35", true},
        {10, {.skew = -0.0325, .shift = {3.0, 0.0}}, "35", true},
        {10, {.skew = -0.0452, .upsideDown = true}, "35", true},
        {10, {.skew = 0.05, .upsideDown = true}, "35", false},
    };
    for (const auto& [type, placement, chartSizeX, readsAsPrinted] : reaches) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", shift " << placement.shift.x << ", skew "
                                        << placement.skew << ", ChartSizeX " << chartSizeX);
        Library library;
        const ControlStrip strip = PrintControlStrip(type);
        Define(strip.definition);
        SetOption("ChartSizeX", chartSizeX);
        ASSERT_TRUE(library.Feed(strip.sheet, placement));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_EQ(ReadsAsPrinted(strip), readsAsPrinted);
    }
}

// On a base that reflects much less blue than red, the white field looks as yellow as the yellow one, and a
// strip whose fields lie at even distances may be matched end for end.
TEST(ControlStrips, NeedABaseThatDoesNotLookYellow)
{
    for (const auto& [lessBlue, readsAsPrinted] : {std::pair{0.14, true}, {0.15, false}}) {
        SCOPED_TRACE(lessBlue);
        Library library;
        const ControlStrip strip = PrintControlStrip(21, IvoryBase(lessBlue));
        ASSERT_TRUE(MeasureStrip(library, strip, {.feedScale = 1.02}));
        EXPECT_EQ(ReadsAsPrinted(strip), readsAsPrinted);
        if (!readsAsPrinted) {
            EXPECT_THAT(ReadSpectrum(0, 0), IsSpectrum(TrueSpectrum(strip.fields[4].ink), 0.005));
        }
    }
}

// The scan feeds a strip 400 mm on, and then draws it back to 10.6 mm short of where it was fed to. The
// rollers let go of one shorter than 300 mm at the back before; a longer one stays, where the line sensor
// cannot see it. Only a trip home gives it back, and only before the next look for paper.
TEST(ControlStrips, AreLeftInTheRollersOnlyWhenLong)
{
    const ControlStrip typeTen = PrintControlStrip(10);
    const auto lengthened = [&](double lengthMm) {
        ControlStrip strip = typeTen;
        strip.sheet = Sheet(typeTen.sheet.Width(), lengthMm, PhotographicBase());
        for (const ControlStrip::Field& field : typeTen.fields)
            strip.sheet.AddRectangle({typeTen.sheet.Width() / 2, field.y}, typeTen.fieldWidthMm,
                                     typeTen.fieldLengthMm, strip.sheet.AddInk(field.ink));
        return strip;
    };
    for (const auto& [strip, held] : {std::pair{typeTen, true},
                                      {lengthened(301), true},
                                      {lengthened(299), false},
                                      {PrintControlStrip(21), false}}) {
        for (const bool homeFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << strip.sheet.Length() << " mm, home first " << homeFirst);
            Library library;
            ASSERT_TRUE(MeasureStrip(library, strip));
            EXPECT_TRUE(ReadsAsPrinted(strip));
            EXPECT_EQ(library->GetState().sheetPresent, held);
            if (!held)
                continue;
            EXPECT_NEAR(library->GetState().feedMm, -10.6, 0.05);
            if (!homeFirst) {
                EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
            }
            EXPECT_TRUE(Succeeds(VORA_MoveHome()));
            EXPECT_EQ(library->GetState().sheetPresent, !homeFirst);
        }
    }
}

// A strip's flow ends without parking the head, and a pre-scan must still wait for a sheet: drawn in, the
// strip would be put out with its rows lost.
TEST(ControlStrips, LeftInTheRollersAreNoSheetForAPreScan)
{
    Library library;
    const ControlStrip strip = PrintControlStrip(10);
    ASSERT_TRUE(MeasureStrip(library, strip));
    const double feedMm = library->GetState().feedMm;
    Define(PrintChart({.rows = 2, .columns = 8}).definition);
    library->ClearTranscript();

    EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_CHART);
    EXPECT_THAT(LastError(), Is(16000, HasSubstr("scanner not initialized before scan")));
    EXPECT_THAT(library->Commands(), testing::ElementsAre("L r 00"));
    EXPECT_EQ(library->GetState().feedMm, feedMm);
    EXPECT_TRUE(ReadsAsPrinted(strip));

    EXPECT_TRUE(Succeeds(VORA_MoveHome()));
    EXPECT_FALSE(library->GetState().sheetPresent);
}

// A definition that is refused before the sheet has moved leaves it where it waits, for the definition
// to be mended. Outside endless mode the next look for a sheet gives it back, as it does any sheet that is
// in; in endless mode the sheet is then measured.
TEST(Definition, RefusedBeforeTheSheetMovesLeavesItWhereItWaits)
{
    struct Refusal {
        const char* name;
        Sheet sheet;
        Definition definition;
        OptionText spoilt;
        int code;
        bool strip;
    };
    const PrintedChart chart = PrintChart({.rows = 2, .columns = 8});
    const EdgeToEdgeChart edgeToEdge = PrintEdgeToEdgeChart({.columns = 8});
    const ControlStrip strip = PrintControlStrip(24);
    const Refusal refusals[] = {
        {"marks too close", chart.sheet, chart.definition, {"MarkerDistance", 40}, 21005, false},
        // The feed's count reaches 887.4 mm down the sheet, 870 mm of a sheet that the feed carries 2 % long.
        // The bar lies 30 mm down, row 0 26 mm below it, and the rows 6 mm apart.
        {"first row beyond the feed", chart.sheet, chart.definition, {"DistToFirstLineY", 870}, 21007, false},
        {"first row beyond a long feed",
         chart.sheet,
         chart.definition,
         {"DistToFirstLineY", 845},
         21007,
         false},
        {"last row beyond a long feed", chart.sheet, chart.definition, {"NumberOfRows", 137}, 21001, false},
        {"first row far beyond the feed",
         chart.sheet,
         chart.definition,
         {"DistToFirstLineY", 1e6},
         21007,
         false},
        {"last row beyond the feed", chart.sheet, chart.definition, {"NumberOfRows", 140}, 21001, false},
        {"gray bars too close",
         edgeToEdge.chart.sheet,
         edgeToEdge.chart.definition,
         {"GrayBarInterval", 9.8},
         20301,
         false},
        {"gray bars too near the row",
         edgeToEdge.chart.sheet,
         edgeToEdge.chart.definition,
         {"GrayBarChartline", 7.3},
         20302,
         false},
        {"strip of no known layout", strip.sheet, strip.definition, {"ChartType", 12}, 21013, true},
        {"unknown type", strip.sheet, strip.definition, {"ChartType", 30}, 21013, true},
    };
    for (const auto& [name, sheet, definition, spoilt, code, isStrip] : refusals) {
        for (const bool endless : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (endless ? ", endless" : ""));
            Library library;
            SetOption("EndlessMeasurement", endless ? "1" : "0");
            Define(definition);
            SetOption(spoilt.name, spoilt.value);
            ASSERT_TRUE(library.Feed(sheet));
            const double feedMm = library->GetState().feedMm;

            EXPECT_EQ(isStrip ? VORA_TriggerMeasurement(1) : VORA_TriggerPreScan(), VORA_ERROR_ARGUMENT);
            EXPECT_THAT(LastError(), Is(code));
            EXPECT_EQ(library->GetState().feedMm, feedMm);
            EXPECT_TRUE(library->GetState().sheetPresent);

            Define(definition);
            if (!endless) {
                EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
                EXPECT_FALSE(library->GetState().sheetPresent);
                continue;
            }
            ASSERT_TRUE(Succeeds(VORA_IsChartInserted()));
            if (!isStrip) {
                ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
            }
            EXPECT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        }
    }
}

// A strip is fed to its edge, whatever endless mode has kept of the chart before it. It is measured as in
// the other mode, and a failure takes it back to where it was fed.
TEST(ControlStrips, InEndlessModeAreMeasuredFromTheirEdgeAfterAChart)
{
    Library library;
    SetOption("EndlessMeasurement", "1");
    ASSERT_TRUE(library.Measure(PrintChart({.rows = 3, .barToPatchesMm = 12})));
    const ControlStrip strip = PrintControlStrip(10);
    Define(strip.definition);

    library->Feed(strip.sheet);
    ASSERT_TRUE(Succeeds(VORA_IsChartInserted()));
    library->Inject(Fault::LostBytes(), Moment::MovingScan());
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_COMMUNICATION);
    ASSERT_TRUE(library->GetState().sheetPresent);
    EXPECT_NEAR(library->GetState().feedMm, 0.0, 0.05);

    ASSERT_TRUE(Succeeds(VORA_IsChartInserted()));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    EXPECT_TRUE(ReadsAsPrinted(strip));
    ASSERT_TRUE(library->GetState().sheetPresent);
    EXPECT_NEAR(library->GetState().feedMm, -10.6, 0.05);
}

TEST(ControlStrips, BlankStripAndUnknownTypesFail)
{
    const ScratchFolder folder;
    Library library;
    SetOption("LoggingLevel", "1");
    EXPECT_FALSE(MeasureStrip(library, BlankControlStrip(10)));
    EXPECT_THAT(LastError(), Is(27000, "no match"));
    EXPECT_FALSE(library->GetState().sheetPresent) << "long as it is, the strip is given back";
    EXPECT_THAT(ReadText("Log_Exceptions.txt"), HasSubstr("InternalMeasurementChemistry (Error from"));

    for (const auto& [type, text] :
         {std::pair{"12", "unexpected ChemistryChart Type"}, {"30", "unexpected ChartType"}}) {
        SetOption("ChartType", type);
        EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_ARGUMENT);
        EXPECT_THAT(LastError(), Is(21013, text));
    }
}

TEST(Logging, HighestLevelWritesEveryFileAndChangesNoValue)
{
    const ScratchFolder folder;
    const PrintedChart chart = PrintChart({.kind = ChartKind::WithBarcode, .rows = 3, .barcodeText = "L"});
    const auto measure = [&](const char* level) {
        Library library;
        SetOption("LoggingLevel", level);
        SetOption("MeasurementFlow", "1");
        EXPECT_TRUE(library.PreScan(chart));
        library->Inject(Fault::BadHeadSync(), Moment::MovingScan());
        EXPECT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        std::vector<Bands> spectra = ReadAll(3, 12, "M0");

        EXPECT_TRUE(MeasureStrip(library, PrintControlStrip(20)));
        spectra.push_back(ReadSpectrum(2, 0));
        return spectra;
    };

    const std::vector<Bands> unlogged = measure("0");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(measure("17"), unlogged);

    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder.Path()))
        files += file.file_size() > 0;
    EXPECT_EQ(files, 20);
    EXPECT_THAT(ReadText("Log_SwIntfLogUVCycle.txt"), HasSubstr("\t\tChartLines 0 + 1 \n"));
    EXPECT_THAT(ReadText("Log_SwInterfaceLog.txt"), HasSubstr("\t\tChartLine 2 \n"));

    // The readers take these logs back whole: each pass of the UV cycle, and every sample of the strip as the
    // same spectrum in both readers.
    using namespace Orvandel::DeviceDriver::TOLM;
    HighLevel::ScanSimulation uvCycle;
    uvCycle.Load("Log_SwIntfLogUVCycle.txt");
    ASSERT_EQ(uvCycle.GetBlockCount(), 2);
    LowLevel::CScanner scanner;
    for (const int block : {0, 1})
        EXPECT_NO_THROW(uvCycle.ReplayScan(block, scanner, true));

    HighLevel::ScanSimulation stripScan;
    stripScan.Load("Log_MeasureValues.txt");
    ASSERT_EQ(stripScan.GetBlockCount(), 1);
    stripScan.ReplayScan(0, scanner, true);
    HighLevel::MeasureFileParser strip;
    strip.Parse("Log_MeasureValues.txt");
    const int samples = scanner.GetScanHeader().samplesFwd + scanner.GetScanHeader().samplesRev;
    ASSERT_EQ(std::ssize(strip.GetSpectra()), samples);
    for (int sample = 0; sample < samples; ++sample) {
        const auto& replayed = scanner.GetSampleRecord(sample).spectra[0];
        EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), strip.GetSpectra()[sample].begin(),
                               [](float was, double read) { return was == static_cast<float>(read); }))
            << "sample " << sample;
    }
}

// The entry whole: nothing between its pieces, the text unchanged, no line feed of its own at the end. A
// chart's log holds the entries of that chart only.
TEST(Logging, ExceptionLogHoldsTheFailureOfThePreScan)
{
    const ScratchFolder folder;
    Library library;
    SetOption("LoggingLevel", "1");
    const PrintedChart chart = PrintChart({});
    std::string entry;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(library.PreScan(chart, {.skew = 0.03}));
        ASSERT_EQ(LastError().code, 28000);
        ASSERT_THAT(LastError().text, testing::EndsWith("\n"));
        entry = "\n----------------------------------------\nTriggerPreScan (Error from DATE):\n" +
                LastError().text + "\nErrorCode = 28000";
    }

    const std::regex date("% date:\t[1-9][0-9]?\\.[1-9][0-9]?\\.[0-9]{4}\t(0|[1-9][0-9]?):(0|[1-9][0-9]?):"
                          "(0|[1-9][0-9]?)\n");
    const auto withoutCr = [](std::string lines) { return std::erase(lines, '\r'), lines; };
    EXPECT_EQ(std::regex_replace(withoutCr(ReadText("Log_Exceptions.txt")), date, "DATE"), withoutCr(entry));
}

struct Recording {
    const char* name;
    ChartKind kind;
    Switches switches{};
    const char* loggingLevel = "11";
};

void PrintTo(const Recording& recording, std::ostream* stream)
{
    *stream << recording.name;
}

const Recording kRecordings[] = {
    {"Plain", ChartKind::Plain},
    {"SelfDescribing", ChartKind::SelfDescribing},
    {"BarcodeInReverse", ChartKind::WithBarcode, {.barcodeDirection = ScanDirection::Reverse}},
    {"Row0InBothDirections", ChartKind::Plain, {.line0Forward = false}},
    {"LoggedAtTheHighestLevel", ChartKind::SelfDescribing, {}, "17"},
};

class Simulation : public testing::TestWithParam<Recording> {};

TEST_P(Simulation, ReplaysAChartFromItsOwnLogsWithoutACommand)
{
    const ScratchFolder folder;
    const ScopedSwitches scoped(GetParam().switches);
    const bool barcode = GetParam().kind != ChartKind::Plain;
    const PrintedChart chart =
        PrintChart({.kind = GetParam().kind, .rows = 3, .columns = 32, .barcodeText = barcode ? "R" : ""});
    Library library;
    SetOption("LoggingLevel", GetParam().loggingLevel);
    ASSERT_TRUE(library.Measure(chart, {.skew = 0.01}));
    ASSERT_TRUE(MatchesPrint(chart));
    const std::vector<Bands> measured = ReadAll(3, 32);

    ResetLibrary();
    library->ClearTranscript();
    switches.scanSimulation = true;
    Define(chart.definition);
    SetOption("KWPACorrectionEnabled", "no");
    SetOption("LoggingLevel", GetParam().loggingLevel);
    EXPECT_EQ(VORA_IsConnected(), VORA_OK);
    EXPECT_EQ(VORA_IsChartInserted(), VORA_OK);
    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    ExpectSame(ReadAll(3, 32), measured, kSixDigits);
    EXPECT_EQ(VORA_GetBarcodeText(), chart.layout.barcodeText);
    EXPECT_THAT(ReadText("Sim_SwInterfaceLog.txt"), HasSubstr("\t\tSim ChartLines 0 + 1\n"));

    std::filesystem::remove("Log_SwInterfaceLog.txt");
    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_BAD_DATA);
    EXPECT_THAT(library->Transcript(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, Simulation, testing::ValuesIn(kRecordings), testing::PrintToStringParamName());

TEST(SimulatedPreScan, WithoutRow0TakesItsMarksFromTheBar)
{
    const ScratchFolder folder;
    const ScopedSwitches scoped({});
    const PrintedChart chart = PrintChart({.rows = 2, .barLengthMm = 85});
    Library library;
    SetOption("LoggingLevel", "11");
    ASSERT_TRUE(library.Measure(chart));
    const std::string log = ReadText("Log_Prescan.txt");
    WriteBytes("Log_Prescan.txt", log.substr(0, log.rfind("calibTime1")));

    ResetLibrary();
    switches.scanSimulation = true;
    Define(chart.definition);
    SetOption("KWPACorrectionEnabled", "no");
    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    EXPECT_TRUE(MatchesPrint(chart));

    // A log without a scan has no step across the bar.
    WriteBytes("Log_Prescan.txt", log.substr(0, log.find("calibTime1")));
    EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_GENERAL);
    EXPECT_THAT(LastError(), Is(100, HasSubstr("range")));
}

TEST(SimulatedStrip, IsEvaluatedAgainstAReferenceLayoutFile)
{
    const ScratchFolder folder;
    const ScopedSwitches scoped({});
    Library library;
    SetOption("LoggingLevel", "11");
    ASSERT_TRUE(MeasureStrip(library, PrintControlStrip(10)));
    const std::vector<Bands> measured = ReadAll(5, 1);

    ResetLibrary();
    library->ClearTranscript();
    switches.scanSimulation = true;
    std::filesystem::rename("Log_MeasureValues.txt", "MeasureValues.txt");
    std::string layout;
    for (const auto& [position, colour] : {std::pair{"2280", "100\t100\t100"},
                                           {"2000", "50\t50\t50"},
                                           {"1720", "10\t10\t10"},
                                           {"1440", "1\t1\t1"},
                                           {"1160", "100\t100\t0"}})
        layout.append("[FieldPos]\nValid=\t1\nPos=\t0\t")
            .append(position)
            .append("\nSize=\t0\t175\nColor=\t")
            .append(colour)
            .append("\n");
    WriteBytes("FujiFA3.csv", layout);

    SetOption("ChartType", "10");
    SetOption("KWPACorrectionEnabled", "no");
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    ExpectSame(ReadAll(5, 1), measured, kSixDigits);

    SetOption("ChartType", "11");
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_BAD_DATA);
    EXPECT_THAT(library->Transcript(), testing::IsEmpty());
}

TEST(SecondSimulationSwitch, LeavesTheInstrumentAlone)
{
    const ScopedSwitches scoped({.secondScanSimulation = true});
    Library library;
    EXPECT_EQ(VORA_IsChartInserted(), VORA_OK);
    EXPECT_NEAR(std::stod(GetOption("MaxChartSizeX")), 349.2, 0.001);
    Define(PrintChart({}).definition);
    EXPECT_EQ(VORA_TriggerPreScan(), VORA_ERROR_INSTRUMENT);
    EXPECT_THAT(library->Transcript(), testing::IsEmpty());
}

}  // namespace
