/*
 * Checks the spectra read back through the VORA calls against what a simulated print should give.
 * A Truth function turns the ink of a patch, bar or bare paper into the expected spectrum, and the
 * difference is judged either as a DeltaE2000 colour distance or band by band. The per-patch
 * checks share one walk over the chart, while the edge-to-edge check also maps reported positions
 * back onto the sheet. The illumination condition is library-wide state: a helper that sets it
 * leaves it set for whatever reads next.
 */
#include "end_to_end/PrintCheck.h"

#include "colour/ColorCalculator.h"
#include "colour/spaces/ColorDifferences.h"
#include "virtual-instrument/Truth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace TestSupport {

using namespace VirtualInstrument;

namespace {

// Both limits must hold in MatchesPrint: a mean of 0.05 still fails if a single patch is off by
// 0.4.
constexpr double kLargestMeanDeltaE = 0.1;
constexpr double kLargestDeltaE = 0.3;

// Below 430 nm the library can only estimate the fluorescence.
constexpr int kFirstMeasuredUvBand = 5;
// An absolute difference per band, not a colour distance, applied to the worst band of the worst
// patch.
constexpr double kLargestUvBandError = 0.015;

// The published KWPA weighting: per band, the first of four neighbouring bands and their weights.
struct KwpaRow {
    std::size_t first;
    std::array<double, 4> weights;
};
// Indexed by band, so the 36 rows must stay in band order. Bands 1 to 33 start their window one
// band below themselves. Band 0 and the last two have theirs pushed inwards to stay inside the
// spectrum: band 35 starts at 32 and reads 32 to 35.
constexpr KwpaRow kKwpaTable[] = {
    {0, {0.82298738, 0.274398, -0.13001062, 0.02840025}},
    {0, {-0.028378875, 0.936738, 0.10410813, -0.01644225}},
    {1, {-0.028386, 0.93697312, 0.10413425, -0.016446375}},
    {2, {-0.028393125, 0.93720825, 0.10416038, -0.0164505}},
    {3, {-0.02840025, 0.93744337, 0.1041865, -0.016454625}},
    {4, {-0.028407375, 0.9376785, 0.10421263, -0.01645875}},
    {5, {-0.0284145, 0.93791362, 0.10423875, -0.016462875}},
    {6, {-0.028421625, 0.93814875, 0.10426488, -0.016467}},
    {7, {-0.02842875, 0.93838387, 0.104291, -0.016471125}},
    {8, {-0.028435875, 0.938619, 0.10431713, -0.01647525}},
    {9, {-0.028443, 0.93885412, 0.10434325, -0.016479375}},
    {10, {-0.028450125, 0.93908925, 0.10436938, -0.0164835}},
    {11, {-0.02845725, 0.93932437, 0.1043955, -0.016487625}},
    {12, {-0.028464375, 0.9395595, 0.10442163, -0.01649175}},
    {13, {-0.0284715, 0.93979462, 0.10444775, -0.016495875}},
    {14, {-0.028478625, 0.94002975, 0.10447388, -0.0165}},
    {15, {-0.02848575, 0.94026487, 0.1045, -0.016504125}},
    {16, {-0.028492875, 0.9405, 0.10452613, -0.01650825}},
    {17, {-0.0285, 0.94073513, 0.10455225, -0.016512375}},
    {18, {-0.028507125, 0.94097025, 0.10457838, -0.0165165}},
    {19, {-0.02851425, 0.94120537, 0.1046045, -0.016520625}},
    {20, {-0.028521375, 0.9414405, 0.10463063, -0.01652475}},
    {21, {-0.0285285, 0.94167562, 0.10465675, -0.016528875}},
    {22, {-0.028535625, 0.94191075, 0.10468287, -0.016533}},
    {23, {-0.02854275, 0.94214587, 0.104709, -0.016537125}},
    {24, {-0.028549875, 0.942381, 0.10473513, -0.01654125}},
    {25, {-0.028557, 0.94261613, 0.10476125, -0.016545375}},
    {26, {-0.028564125, 0.94285125, 0.10478738, -0.0165495}},
    {27, {-0.02857125, 0.94308637, 0.1048135, -0.016553625}},
    {28, {-0.028578375, 0.9433215, 0.10483963, -0.01655775}},
    {29, {-0.0285855, 0.94355662, 0.10486575, -0.016561875}},
    {30, {-0.028592625, 0.94379175, 0.10489188, -0.016566}},
    {31, {-0.02859975, 0.94402687, 0.104918, -0.016570125}},
    {32, {-0.028606875, 0.944262, 0.10494413, -0.01657425}},
    {32, {0.016561875, -0.094878, 1.0439179, 0.03867325}},
    {32, {-0.038644375, 0.171182, -0.32688338, 1.1988708}},
};

// Hands each patch that passes HasOneInk to the callback as a measured and expected pair. The
// other patches are skipped, so callers that average must count the calls themselves.
void ForEachPatch(const PrintedChart& chart, const std::string& condition, const Truth& truth,
                  const std::function<void(const Bands& measured, const Bands& printed)>& compare)
{
    for (int row = 0; row < chart.layout.rows; ++row) {
        for (int column = 0; column < chart.layout.columns; ++column) {
            if (chart.HasOneInk(row, column))
                compare(ReadSpectrum(row, column, condition), truth(chart.PatchInk(row, column)));
        }
    }
    // Rows count from zero, so on a chart of 8 rows, row 8 must have no result. The failure is
    // recorded without stopping the caller.
    EXPECT_EQ(TryToRead(chart.layout.rows, condition), VORA_ERROR_NO_RESULT) << "a row too many";
}

testing::AssertionResult MatchesPrintUnderUv(const PrintedChart& chart, const std::string& condition,
                                             const Truth& truth)
{
    double worst = 0;
    ForEachPatch(chart, condition, truth, [&](const Bands& measured, const Bands& printed) {
        for (std::size_t band = kFirstMeasuredUvBand; band < printed.size(); ++band)
            worst = std::max(worst, std::abs(measured[band] - printed[band]));
    });
    return testing::AssertionResult(worst <= kLargestUvBandError) << condition << " is off by " << worst;
}

}  // namespace

// The colour library is only the yardstick here; its own tests compare it with published figures.
double DeltaE(const Bands& first, const Bands& second)
{
    // Both spectra take the same route to Lab, through a calculator with default settings, so the
    // distance reflects the spectra alone.
    const auto lab = [](const Bands& bands) {
        const std::vector<float> spectrum(bands.begin(), bands.end());
        const auto [l, a, b] = Orvandel::DeviceDriver::TOLM::SDK::ColorCalculator().GetColorVector(spectrum);
        return Orvandel::Tintra::ColorVector(l, a, b, {});
    };
    return Orvandel::Tintra::Internals::DeltaE2000Kernel(lab(first), lab(second), {});
}

Deviation DeviationFromPrint(const PrintedChart& chart, const std::string& condition, const Truth& truth)
{
    Deviation deviation;
    int patches = 0;
    ForEachPatch(chart, condition, truth, [&](const Bands& measured, const Bands& printed) {
        const double difference = DeltaE(measured, printed);
        deviation.meanDeltaE += difference;
        deviation.worstDeltaE = std::max(deviation.worstDeltaE, difference);
        ++patches;
    });
    // The field holds the sum until this division. The lower bound of 1 gives a mean of 0 instead
    // of dividing by zero when no patch was compared.
    deviation.meanDeltaE /= std::max(patches, 1);
    return deviation;
}

// Finds the extent of the results by probing instead of trusting the layout. Each row is read
// until a call fails, and the first row that fails at index 0 ends the search, so rows counts the
// consecutive rows that returned something.
WhatReads CompareWhatReads(const PrintedChart& chart, const Truth& truth, ColumnsBeyond beyond)
{
    SetOption("IlluminationCondition", "M2");
    WhatReads what;
    for (int row = 0;; ++row) {
        int index = 0;
        for (;; ++index) {
            std::array<float, VORA_SPECTRUM_SIZE> spectrum{};
            if (VORA_GetSpectrum(spectrum.data(), row, index) != VORA_OK)
                break;
            // With 8 rows and 16 columns, index 16 in row 3 is compared with bare paper under
            // AreThePapers and otherwise sets beyondPrint. Row 8 sets beyondPrint in both modes.
            const bool onPaper = beyond == ColumnsBeyond::AreThePapers && row < chart.layout.rows;
            if (row >= chart.layout.rows || (index >= chart.layout.columns && !onPaper)) {
                what.beyondPrint = true;
                continue;
            }
            if (index < chart.layout.columns && !chart.HasOneInk(row, index))
                continue;
            Bands measured{};
            std::ranges::copy(spectrum, measured.begin());
            const Ink& ink = index < chart.layout.columns ? chart.PatchInk(row, index) : chart.layout.paper;
            what.worstDeltaE = std::max(what.worstDeltaE, DeltaE(measured, truth(ink)));
        }
        // The inner loop leaves index at the first failed read, so zero means that this row had
        // nothing at all.
        if (index == 0)
            return what;
        what.rows = row + 1;
    }
}

testing::AssertionResult MatchesPrint(const PrintedChart& chart, const Truth& truth)
{
    const auto [mean, worst] = DeviationFromPrint(chart, "M2", truth);
    return testing::AssertionResult(mean <= kLargestMeanDeltaE && worst <= kLargestDeltaE)
           << "mean dE2000 " << mean << ", worst " << worst;
}

// The M2 check comes first and each later one runs only if the previous passed, so the returned
// message belongs to the first condition that failed. M1 is checked only for models with kFullUv.
testing::AssertionResult MatchesPrintWithUv(const PrintedChart& chart, const Model& model)
{
    testing::AssertionResult result = MatchesPrint(chart);
    if (result)
        result = MatchesPrintUnderUv(chart, "M0", [&](const Ink& ink) { return TrueSpectrumM0(ink, model); });
    if (result && model.Has(Option::kFullUv))
        result = MatchesPrintUnderUv(chart, "M1", TrueSpectrumM1);
    return result;
}

// Undoes the placement to turn a reported position into sheet coordinates: first offsets, shift
// and feed scale, then the skew.
Point SpotOnSheet(const float position[VORA_POSITION_SIZE], const Placement& placement, const Model& model)
{
    const Point offset = model.spectrometerOffsetMm;
    const double x = position[0] - offset.x - kHomeToSheetEdgeMm - placement.shift.x;
    // The feed scale applies to the distance without the spectrometer offset, which is therefore
    // removed before the division and added back. With offset 10 and scale 1.01, a position of 212
    // becomes 202 / 1.01 + 10 = 210 before the shift.
    const double y = (position[1] - offset.y) / placement.feedScale + offset.y - placement.shift.y;
    // Skew is a tangent, and dividing by this length makes the result a pure rotation that keeps
    // distances. With skew 0.75 the length is 1.25, and (100, 0) becomes (80, -60), still 100 from
    // the origin.
    const double length = std::hypot(1.0, placement.skew);
    return {(x + y * placement.skew) / length, (y - x * placement.skew) / length};
}

// Returns, for each gray bar, the largest distance of an on-sheet spot centre from the bar's
// centre line.
std::vector<double> ExpectAsPrinted(const EdgeToEdgeChart& print, const Placement& placement,
                                    const Model& model, const Truth& truth)
{
    const ChartLayout& layout = print.chart.layout;
    // Result rows 0 and 1 must both match the chart's first patch row, and neither may report
    // samples or a position.
    for (const int row : {0, 1}) {
        float position[VORA_POSITION_SIZE];
        EXPECT_EQ(VORA_GetNumberOfSamples(row), 0);
        EXPECT_EQ(VORA_GetPosition(position, row, 0), VORA_ERROR_NO_RESULT);
        for (int column = 0; column < layout.columns; ++column)
            EXPECT_THAT(ReadSpectrum(row, column), IsSpectrum(truth(print.chart.PatchInk(0, column))))
                << "row " << row << ", patch " << column;
    }

    const double width = print.chart.sheet.Width();
    std::vector<double> offCentre;
    for (int bar = 0; bar < print.grayBars.count; ++bar) {
        // The bars follow the two patch rows, so bar 0 is result row 2.
        const int row = 2 + bar;
        int onSheet = 0;
        double worst = 0;
        for (int sample = 0; sample < VORA_GetNumberOfSamples(row); ++sample) {
            float position[VORA_POSITION_SIZE];
            EXPECT_TRUE(Succeeds(VORA_GetPosition(position, row, sample)));
            const Point spot = SpotOnSheet(position, placement, model);
            // Spots that overhang a side edge see more than the print and are not compared. With a
            // radius of 2 on a sheet 210 wide, centres from 2 to 208 count.
            if (spot.x < kSpotRadiusMm || spot.x > width - kSpotRadiusMm)
                continue;
            ++onSheet;
            const double off = std::abs(spot.y - print.GrayBarY(bar));
            worst = std::max(worst, off);
            // The whole spot must lie within the bar, not just its centre: a bar 6 high and a
            // radius of 2 allow the centre to be 1 off.
            EXPECT_LE(off + kSpotRadiusMm, print.grayBars.heightMm / 2)
                << "bar " << bar << ", sample " << sample;
            EXPECT_THAT(ReadSpectrum(row, sample), IsSpectrum(truth(print.GrayBarInk(bar, spot.x))))
                << "bar " << bar << ", sample " << sample << " at " << spot.x;
        }
        // Without this, a bar whose samples all missed the sheet would pass with nothing compared.
        EXPECT_GT(onSheet, 0) << "bar " << bar;
        offCentre.push_back(worst);
    }
    EXPECT_EQ(TryToRead(2 + print.grayBars.count), VORA_ERROR_NO_RESULT);
    return offCentre;
}

// Returns only the status of the row's first reading and discards the spectrum, for checks on
// where the results end.
std::int32_t TryToRead(int row, const std::string& condition)
{
    SetOption("IlluminationCondition", condition);
    float spectrum[VORA_SPECTRUM_SIZE];
    return VORA_GetSpectrum(spectrum, row, 0);
}

// In place: each band reads the bands below it already corrected.
Bands WithKwpa(const Bands& spectrum)
{
    Bands corrected = spectrum;
    for (std::size_t band = 0; band < corrected.size(); ++band) {
        const auto& [first, weights] = kKwpaTable[band];
        // Band 5 uses the corrected band 4 and the still uncorrected bands 5 to 7, so the loop
        // must run upwards. The 0.0 keeps the sum in double; an integer 0 would truncate every
        // step.
        corrected[band] = std::inner_product(weights.begin(), weights.end(), corrected.begin() + first, 0.0);
    }
    return corrected;
}

VirtualInstrument::Definition PublishedDemoDefinition()
{
    return {{"ChartSizeX", 157},        {"NumberOfRows", 8},     {"NumberOfColumns", 16},
            {"PatchSizeX", 8},          {"PatchSizeY", 8},       {"LargeBarSizeX", 110},
            {"LargeBarSizeY", 6},       {"DistToLargeBar", 30},  {"MarkerDistance", 143},
            {"DistToFirstField", 11.5}, {"DistToFirstLineY", 27}};
}

}  // namespace TestSupport
