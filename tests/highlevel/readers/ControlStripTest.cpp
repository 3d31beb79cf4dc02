/*
 * Checks how a scan along a control strip is matched to the fields expected on it, first with
 * made-up scans, then with simulated prints. ScanOf strings stretches of even or rising values
 * together, and MatchBlackAndYellow runs them through a matcher that expects a black and a yellow
 * field. ScanAlong works out what a round spot sees on a virtual sheet, and MatchBuiltIn compares
 * that with a built-in chart. The last test goes by way of files: a recording and a layout go in,
 * rows of results come out.
 */
#include "common/ConfigurationData.h"
#include "common/Logger.h"
#include "highlevel/chemistry/ChemistryEvaluation.h"
#include "highlevel/chemistry/ControlStripMatcher.h"
#include "support/Failure.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "virtual-instrument/sheets/Inks.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using testing::HasSubstr;
using VirtualInstrument::Sheet;

struct Stretch {
    int points;
    double redAndGreen;
    // Fills the bands before BandAt(500); redAndGreen fills the others.
    double blue;
    double rise = 0.0;  // from each point to the next, in every band
};

// Between two stretches lies one point that belongs to neither.
StripSpectra ScanOf(std::initializer_list<Stretch> stretches)
{
    StripSpectra scan;
    for (const Stretch& stretch : stretches) {
        // Comes before the first stretch as well, so the points of the first stretch are numbered
        // from 1. Its 1.5 is larger than any value in the stretches used here.
        scan.emplace_back().fill(1.5);
        for (int point = 0; point < stretch.points; ++point) {
            scan.emplace_back().fill(stretch.redAndGreen + point * stretch.rise);
            std::fill_n(scan.back().begin(), BandAt(500), stretch.blue + point * stretch.rise);
        }
    }
    return scan;
}

// At 0.5 mm a point, the fields of 17.5 mm take 25 to 35 points.
StripSpectra MatchBlackAndYellow(const StripSpectra& scan, double samplingDistance = 0.5)
{
    // The two positions are 207.2 - 191.7 = 15.5 mm apart, or 31 points of 0.5 mm. That is the
    // distance between the middles of two stretches of 30 points with one point between them.
    ControlStripMatcher matcher;
    AddChemistryField(matcher, {191.7, 17.5, 0, 0, 0});
    AddChemistryField(matcher, {207.2, 17.5, 100, 100, 0});
    matcher.SetSpectra(scan);
    matcher.SetSamplingDistance(samplingDistance);
    return matcher.Match();
}

constexpr Stretch kBlack{30, 0.0, 0.0};
constexpr Stretch kYellow{30, 0.75, 0.0};

TEST(ControlStripMatcher, NeedsFieldsOfTheRightLengthAndColour)
{
    // With 0.75 in red and green, blue may be 0.59 but not 0.61, and a rise of 0.019 per point
    // passes where 0.021 does not. The single point of 0.0 in two cases sets the darkest value of
    // the scan: the long stretch after it still counts as black at 0.09, but not at 0.11.
    const struct {
        const char* what;
        StripSpectra scan;
        bool matches;
    } cases[] = {
        {"shortest and longest", ScanOf({{25, 0.0, 0.0}, {35, 0.75, 0.0}}), true},
        {"too short", ScanOf({{24, 0.0, 0.0}, kYellow}), false},
        {"too long", ScanOf({kBlack, {36, 0.75, 0.0}}), false},
        {"just yellow", ScanOf({kBlack, {30, 0.75, 0.59}}), true},
        {"too pale for yellow", ScanOf({kBlack, {30, 0.75, 0.61}}), false},
        {"gently rising", ScanOf({kBlack, {30, 0.75, 0.0, 0.019}}), true},
        {"rising in steps", ScanOf({kBlack, {30, 0.75, 0.0, 0.021}}), false},
        {"nearly the darkest", ScanOf({{1, 0.0, 0.0}, {30, 0.09, 0.09}, kYellow}), true},
        {"far from the darkest", ScanOf({{1, 0.0, 0.0}, {30, 0.11, 0.11}, kYellow}), false},
        {"a field off the scan", ScanOf({kBlack}), false},
        {"no scan", {}, false},
    };
    // A match gives both fields and a failure gives none; there is no partial result.
    for (const auto& c : cases)
        EXPECT_EQ(MatchBlackAndYellow(c.scan).size(), c.matches ? 2u : 0u) << c.what;
}

// Only a coloured field can earn the bonus that a match needs; one within 2 of gray on both counts is gray.
TEST(ControlStripMatcher, FieldsWithinTwoOfGrayEarnNoBonus)
{
    // Green and blue are each compared with the 50 in front of them, not with each other: 51.99
    // and 48.01 are 3.98 apart, yet each is only 1.99 from 50, so the field is gray. A distance of
    // exactly 2 in one of them is enough for a colour.
    for (const auto& [green, blue, matches] :
         {std::tuple{51.99, 48.01, false}, {52.0, 50.0, true}, {50.0, 48.0, true}, {48.01, 51.99, false}}) {
        ControlStripMatcher matcher;
        AddChemistryField(matcher, {191.7, 17.5, 0, 0, 0});
        AddChemistryField(matcher, {207.2, 17.5, 50, green, blue});
        matcher.SetSpectra(ScanOf({kBlack, kYellow}));
        matcher.SetSamplingDistance(0.5);
        EXPECT_EQ(matcher.Match().size(), matches ? 2u : 0u) << green << ", " << blue;
    }
}

TEST(ControlStripMatcher, SenselessDistanceOrValueIsNoMatch)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    StripSpectra scan = ScanOf({kBlack, kYellow});
    // A distance of 1e-300 would put 1.75e301 points into 17.5 mm, more than an integer can hold,
    // and 1e300 would put less than one there.
    for (const double distance : {0.0, -0.5, 1e-300, 1e300, kNan})
        EXPECT_TRUE(MatchBlackAndYellow(scan, distance).empty()) << distance;

    // Black takes points 1 to 30 and yellow 32 to 61, so this spoils a single point inside the
    // yellow field.
    scan[40].fill(kNan);
    EXPECT_TRUE(MatchBlackAndYellow(scan).empty());
}

TEST(ControlStripMatcher, AveragesTheMiddleOfEachFieldAndLogsEveryStep)
{
    const TestSupport::ScratchFolder folder;
    const auto options = std::make_shared<ConfigurationData>("options");
    options->Set(OptionId::LoggingLevel, 9);
    Logger::Instance().SetOptionStore(options);

    StripSpectra scan = ScanOf({{36, 0.25, 0.25}, {24, 0.5, 0.5}, kYellow, kBlack});
    // Band 0 carries the number of the point, so an average in that band tells which points went
    // into it. The matcher takes no notice of these values: the maximum it logs stays 1.5,
    // although band 0 reaches 123.
    for (std::size_t point = 0; point < scan.size(); ++point)
        scan[point][0] = static_cast<double>(point);
    const StripSpectra fields = MatchBlackAndYellow(scan);
    // The log is read back below, so its file has to be finished first.
    Logger::Instance().CloseAll();

    ASSERT_EQ(fields.size(), 2u);
    // Black was added first and so comes first, although the scan meets yellow first. It takes
    // points 94 to 123, of which three at either end are left out: 97 to 120 remain, with a mean
    // of 108.5. Yellow takes 63 to 92 and keeps 66 to 89.
    EXPECT_EQ(fields[0][0], (97 + 120) / 2.0);
    EXPECT_EQ(fields[1][0], (66 + 89) / 2.0);
    // The stretch of 36 points is too long and shows as question marks. The one of 24 is too short
    // and shows as dots, which together with the single points on both sides makes 26. Only the
    // two stretches of 30 are candidates.
    const std::string categories =
        "." + std::string(36, '?') + std::string(26, '.') + std::string(30, '=') + "." + std::string(30, '=');
    const std::string log = TestSupport::ReadText("Log_ControlStripMatcher.txt");
    // The candidates 78 and 109 are the middles of the two stretches, rounded up from 77.5 and
    // 108.5; times 0.5 mm they give the positions 39 and 54.5. Both orders are tried, and black at
    // 109 with yellow at 78 wins by 4 points to 2.
    EXPECT_THAT(log, HasSubstr(std::string(94, '*') +
                               "\nField added: 191.69999999999999; 0, 0, 0\nField size: 17.5\n"
                               "Field added: 207.19999999999999; 100, 100, 0\nField size: 17.5\n"
                               "Minimal L value: 0\nMaximal L value: 1.5\n"
                               "Maximal measure points per field: 35\nMinimal measure points per field: 25\n"
                               "Measure value categories:\n" +
                               categories +
                               "\nProbable field positions: 39, 54.5\n"
                               "Possible matches (2):\n78, 109\n109, 78\n"
                               "Gray fields, from highest to lowest: 0\nYellow fields: 1\n"
                               "Matching points for 78, 109: 2\nMatching points for 109, 78: 4\n"
                               "Best match: 109, 78\n"
                               "Averaging spectras: [97, 121[\nAveraging spectras: [66, 90[\n"
                               "Resulting spectras:\n108.5, 0, 0, "));
    EXPECT_THAT(log, HasSubstr(", 0, 0\n77.5, 0, 0, "));
}

// A spot of 3.5 mm covers about five of these steps, so the edge between two inks is spread over
// several points.
constexpr double kStripSamplingMm = 0.7019;

// What a round spot of 3.5 mm sees on its way down the middle of a strip, over a dark backing.
StripSpectra ScanAlong(const Sheet& sheet, double startMm, bool backwards)
{
    constexpr int kSlices = 16;
    constexpr double kSpotMm = 3.5;
    std::vector<VirtualInstrument::Bands> spectra = {TrueSpectrum(VirtualInstrument::BlackInk())};
    for (const VirtualInstrument::Ink& ink : sheet.Inks())
        spectra.push_back(TrueSpectrum(ink));

    StripSpectra scan;
    std::vector<Sheet::Run> runs;
    for (double travelled = startMm; travelled < sheet.Length() + 10; travelled += kStripSamplingMm) {
        const double y = backwards ? sheet.Length() - travelled : travelled;
        StripSpectrum& seen = scan.emplace_back();
        double area = 0;
        for (int slice = 0; slice < kSlices; ++slice) {
            // Runs from -0.46875 to 0.46875 spot diameters, so the root below never gets a
            // negative argument. The half chord at that height is the weight of the slice: about
            // 0.17 at the rim and 0.50 in the middle.
            const double offset = (slice + 0.5) / kSlices - 0.5;
            const double chord = std::sqrt(0.25 - offset * offset);
            const VirtualInstrument::Point at{sheet.Width() / 2, y + offset * kSpotMm};
            // A cut from a point to itself, which asks for the ink at that point.
            sheet.Cut(at, at, runs);
            area += chord;
            // Entry 0 of the spectra is the black backing, and subtracting kOffSheet leads a point
            // off the sheet to it. The inks of the sheet follow in their own order.
            for (int band = 0; band < kBandCount; ++band)
                seen[band] += chord * spectra[runs[0].ink - Sheet::kOffSheet][band];
        }
        for (double& value : seen)
            value /= area;
    }
    return scan;
}

StripSpectra MatchBuiltIn(int type, const StripSpectra& scan)
{
    const ChemistryChart chart(static_cast<ChartType>(type));
    ControlStripMatcher matcher;
    chart.AddFieldsTo(matcher);
    matcher.SetSpectra(scan);
    matcher.SetSamplingDistance(kStripSamplingMm);
    const StripSpectra fields = matcher.Match();
    // The matcher answers in the order in which the fields were added; sorting needs one spectrum
    // per field, so an empty result is passed on as it is.
    return fields.empty() ? fields : SortByFieldPosition(chart.GetFields(), fields);
}

TEST(ChemistryChart, EachStripGivesItsPrintedFieldsEitherWayRound)
{
    for (const int type : VirtualInstrument::kControlStripTypes) {
        const auto strip = VirtualInstrument::PrintControlStrip(type);
        // The starts differ by 0.25 mm, about a third of a sampling step, so the points fall
        // differently on the edges of the fields.
        for (const double start : {3.0, 3.25, 3.5}) {
            for (const bool backwards : {false, true}) {
                SCOPED_TRACE(Concat("type ", type, " from ", start, backwards ? " backwards" : ""));
                const StripSpectra fields = MatchBuiltIn(type, ScanAlong(strip.sheet, start, backwards));
                ASSERT_EQ(fields.size(), strip.fields.size());
                for (std::size_t i = 0; i < fields.size(); ++i)
                    EXPECT_THAT(fields[i], testing::Pointwise(testing::DoubleNear(0.003),
                                                              TrueSpectrum(strip.fields[i].ink)));
            }
        }
        const Sheet blank = VirtualInstrument::BlankControlStrip(type).sheet;
        EXPECT_TRUE(MatchBuiltIn(type, ScanAlong(blank, 3.0, false)).empty()) << type;
    }
    for (const int type : {0, 12, 28})
        EXPECT_FAILS(ChemistryChart(static_cast<ChartType>(type)), 21013, "unexpected ChemistryChart Type");
}

void WriteRecording(std::string_view header, const StripSpectra& scan)
{
    // The header has to bring its own line end, because the line with the wavelength follows
    // directly.
    std::string text = Concat("% date:\t1.1.2027\n\n", header, "380 nm\n");
    for (const StripSpectrum& spectrum : scan) {
        for (const double value : spectrum)
            text += Concat(value, '\t');
        text += '\n';
    }
    TestSupport::WriteBytes("MeasureValues.txt", text);
}

TEST(ChemistryFromFiles, GivesOneRowPerFieldInOrderOfPosition)
{
    const TestSupport::ScratchFolder folder;
    std::string layout;
    for (const char* field :
         {"410\nSize=\t0\t175\nColor=\t50\t50\t50", "100\nSize=\t0\t175\nColor=\t100\t100\t0",
          "255\nSize=\t0\t175\nColor=\t0\t0\t0"})
        layout += Concat("[FieldPos]\nValid=\t1\nPos=\t0\t", field, '\n');
    // In the layout the fields stand at 410, 100 and 255, and the scan shows them in the order
    // 100, 255, 410. Neighbours are 155 tenths of a millimetre apart, which again makes 31 points
    // of 0.5 mm.
    const StripSpectra scan = ScanOf({kYellow, kBlack, {30, 0.5, 0.5}});
    WriteRecording("fwdSamplingDist \t0.5\n", scan);

    const std::pair<int, const char*> files[] = {
        {10, "FujiFA3.csv"},  {11, "KodakRA4.csv"}, {20, "FujiCN16.csv"}, {21, "KodakC4B.csv"},
        {22, "KodakC4C.csv"}, {23, "KodakC4N.csv"}, {24, "KodakC41.csv"}};
    for (const auto& file : files) {
        const auto type = static_cast<ChartType>(file.first);
        // Fails although the layouts of the earlier types are already there, since each type reads
        // a file of its own.
        EXPECT_FAILS(EvaluateChemistryFromFiles(type), 22005);
        TestSupport::WriteBytes(file.second, layout);
        std::vector<float> reds;
        for (const ResultRow& row : EvaluateChemistryFromFiles(type))
            for (const SpectralData& record : row)
                reds.push_back(record.GetCurrentSpectrum().at(kBandCount - 1));
        // The last band tells the fields apart: 0.75 for yellow, 0 for black and 0.5 for gray,
        // sorted by position and not by their order in the layout.
        EXPECT_THAT(reds, testing::ElementsAre(0.75f, 0.0f, 0.5f)) << file.second;
    }

    // The same scan, but without its sampling distance.
    WriteRecording("", scan);
    EXPECT_FAILS(EvaluateChemistryFromFiles(ChartType::ChemPaperFujiFA3), 22002, "no spectras");
    EXPECT_FAILS(EvaluateChemistryFromFiles(ChartType::ChemPaperMitsubishi), 21013,
                 "unknown type of chemistry chart");
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
