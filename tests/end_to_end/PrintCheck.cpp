#include "end_to_end/PrintCheck.h"

#include "colour/ColorCalculator.h"
#include "colour/spaces/ColorDifferences.h"
#include "common/KWPATable.h"
#include "virtual-instrument/Truth.h"

#include <algorithm>
#include <numeric>

namespace TestSupport {

using namespace VirtualInstrument;

namespace {

constexpr double kLargestMeanDeltaE = 0.1;
constexpr double kLargestDeltaE = 0.3;

// Below 430 nm the library can only estimate the fluorescence.
constexpr int kFirstMeasuredUvBand = 5;
constexpr double kLargestUvBandError = 0.015;

// The colour library is only the yardstick here; its own tests compare it with published figures.
double DeltaE(const Bands& first, const Bands& second)
{
    const auto lab = [](const Bands& bands) {
        const std::vector<float> spectrum(bands.begin(), bands.end());
        const auto [l, a, b] = Orvandel::DeviceDriver::TOLM::SDK::ColorCalculator().GetColorVector(spectrum);
        return Orvandel::Tintra::ColorVector(l, a, b, {});
    };
    return Orvandel::Tintra::Internals::DeltaE2000Kernel(lab(first), lab(second), {});
}

void ForEachPatch(const PrintedChart& chart, const std::string& condition, const Truth& truth,
                  const std::function<void(const Bands& measured, const Bands& printed)>& compare)
{
    for (int row = 0; row < chart.layout.rows; ++row) {
        for (int column = 0; column < chart.layout.columns; ++column)
            compare(ReadSpectrum(row, column, condition), truth(chart.PatchInk(row, column)));
    }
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

Deviation DeviationFromPrint(const PrintedChart& chart, const std::string& condition, const Truth& truth)
{
    Deviation deviation;
    ForEachPatch(chart, condition, truth, [&](const Bands& measured, const Bands& printed) {
        const double difference = DeltaE(measured, printed);
        deviation.meanDeltaE += difference / (chart.layout.rows * chart.layout.columns);
        deviation.worstDeltaE = std::max(deviation.worstDeltaE, difference);
    });
    return deviation;
}

testing::AssertionResult MatchesPrint(const PrintedChart& chart)
{
    const auto [mean, worst] = DeviationFromPrint(chart, "M2", TrueSpectrum);
    return testing::AssertionResult(mean <= kLargestMeanDeltaE && worst <= kLargestDeltaE)
           << "mean dE2000 " << mean << ", worst " << worst;
}

testing::AssertionResult MatchesPrintWithUv(const PrintedChart& chart, const Model& model)
{
    testing::AssertionResult result = MatchesPrint(chart);
    if (result)
        result = MatchesPrintUnderUv(chart, "M0", [&](const Ink& ink) { return TrueSpectrumM0(ink, model); });
    if (result && model.Has(Option::kFullUv))
        result = MatchesPrintUnderUv(chart, "M1", TrueSpectrumM1);
    return result;
}

std::int32_t TryToRead(int row, const std::string& condition)
{
    SetOption("IlluminationCondition", condition);
    float spectrum[VORA_SPECTRUM_SIZE];
    return VORA_GetSpectrum(spectrum, row, 0);
}

Bands WithKwpa(const Bands& spectrum)
{
    Bands corrected = spectrum;
    for (std::size_t band = 0; band < corrected.size(); ++band) {
        const auto& [first, weights] = Orvandel::DeviceDriver::Generic::Calculation::kKWPATable[band];
        corrected[band] = std::inner_product(weights.begin(), weights.end(), corrected.begin() + first, 0.0);
    }
    return corrected;
}

}  // namespace TestSupport
