// Below 430 nm the UV lamp outshines the brightener's glow, so under M0 and M1 the library can only estimate
// those bands. How far off the estimate is, measured on the CIE's test-colour samples.
#include "end_to_end/PrintCheck.h"
#include "virtual-instrument/Truth.h"
#include "virtual-instrument/sheets/TestColourSamples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr int kSamples = 8;
constexpr int kEstimatedBands = 5;  // 380 nm to 420 nm
constexpr double kFirstBandNm = 380.0;
constexpr double kBandStepNm = 10.0;

// Where a brightener takes its light, and where it gives it back.
constexpr double kExcitationNm = 365.0;
constexpr double kGlowNm = 440.0;

// Of any band below 430 nm, and CIEDE2000 of the sample.
constexpr double kWorstBandError = 0.13;
constexpr double kWorstDeltaE = 0.5;
constexpr double kMeanDeltaE = 0.2;

// A sample printed as a layer over the paper: the light passes it on its way in and on its way out, so its
// transmittance is the square root of its reflectance over the paper's. The paper's glow comes through once
// as UV and once as blue.
double BrightenerThrough(const Ink& sample, const Ink& paper)
{
    const auto transmittance = [&](double nm) {
        return std::sqrt(std::min(1.0, sample.reflectance(nm) / paper.reflectance(nm)));
    };
    return paper.brightener * transmittance(kExcitationNm) * transmittance(kGlowNm);
}

// One row of the eight samples, printed over the patches of a chart on this paper.
PrintedChart SampleChart(const Ink& paper)
{
    PrintedChart chart =
        PrintChart({.rows = 1, .columns = kSamples, .patchWidthMm = 10, .patchHeightMm = 10, .paper = paper});
    for (int column = 0; column < kSamples; ++column) {
        Ink sample = TestColourSample(column + 1);
        sample.brightener = BrightenerThrough(sample, paper);
        const Sheet::InkId ink = chart.sheet.AddInk(sample);
        chart.sheet.AddRectangle(chart.Patch(0, column), chart.layout.patchWidthMm,
                                 chart.layout.patchHeightMm, ink);
        chart.patchInks[column] = ink;
    }
    return chart;
}

struct Paper {
    const char* name;
    Ink ink;
};

TEST(VioletBands, EstimatesOfTheTestColourSamplesUnderM0AndM1)
{
    const Model model{};
    for (const Paper& paper : {Paper{"plain", PlainPaper()}, Paper{"brightened", BrightenedPaper()}}) {
        Library library(model);
        const PrintedChart chart = SampleChart(paper.ink);
        SetOption("MeasurementFlow", "1");
        ASSERT_TRUE(library.Measure(chart));
        // From 430 nm on the bands are measured, and held to what every chart is held to.
        EXPECT_TRUE(MatchesPrintWithUv(chart, model)) << paper.name;

        for (const auto& [condition, truth] :
             {std::pair<const char*, Truth>{"M0", [&](const Ink& ink) { return TrueSpectrumM0(ink, model); }},
              {"M1", TrueSpectrumM1}}) {
            std::array<double, kEstimatedBands> worst{};
            std::array<int, kEstimatedBands> worstSample{};
            for (int column = 0; column < kSamples; ++column) {
                const Bands measured = ReadSpectrum(0, column, condition);
                const Bands printed = truth(chart.PatchInk(0, column));
                for (int band = 0; band < kEstimatedBands; ++band) {
                    const double error = std::abs(measured[band] - printed[band]);
                    if (error > worst[band]) {
                        worst[band] = error;
                        worstSample[band] = column + 1;
                    }
                }
            }
            const Deviation deviation = DeviationFromPrint(chart, condition, truth);
            std::cout << "test-colour samples on " << paper.name << " paper, " << condition
                      << ": worst band error";
            for (int band = 0; band < kEstimatedBands; ++band)
                std::cout << " " << kFirstBandNm + band * kBandStepNm << " nm " << worst[band] << " (sample "
                          << worstSample[band] << ")";
            std::cout << "; dE2000 mean " << deviation.meanDeltaE << ", worst " << deviation.worstDeltaE
                      << "\n";

            // What the README states. Leaving out the glow below 430 nm goes beyond it on brightened paper.
            EXPECT_THAT(worst, testing::Each(testing::Le(kWorstBandError))) << paper.name << " " << condition;
            EXPECT_LE(deviation.worstDeltaE, kWorstDeltaE) << paper.name << " " << condition;
            EXPECT_LE(deviation.meanDeltaE, kMeanDeltaE) << paper.name << " " << condition;
        }
    }
}

}  // namespace
