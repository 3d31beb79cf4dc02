// The colour of a measured patch and the difference of two colours, beside Little CMS.
#include "bench/RecordedChart.h"
#include "bench/Timing.h"
#include "colour/spaces/ColorDifferences.h"
#include "lowlevel/spectral/SpectralTables.h"
#include "vora.h"

#include <lcms2.h>

#include <random>

namespace Benchmarks {
namespace {

using namespace Orvandel;
using namespace DeviceDriver::TOLM;
using Tintra::ColorVector;

constexpr int kRows = 10;
constexpr int kColumns = 30;
constexpr int kColourPairs = 1000;

template <typename Visit>
void ForEachPatch(Visit visit)
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            visit(row, column);
}

// Calls `use` between the measurement and the reset, the only time when the library holds the
// results. The recording is made at the first call and shared by later ones. `use` must cause no
// USB transfer, since the replay would count it as a departure from the recording.
void WithMeasuredChart(const Recording::Run& use)
{
    static const RecordedChart recorded(kRows, kColumns);
    recorded.Replay([&] {
        MeasureRows(recorded.chart);
        use();
    });
}

cmsCIELab BareLab(const Spectrum& spectrum)
{
    using LowLevel::kTristimulusWeights;
    using LowLevel::kWhitePoint;

    // Each axis is the sum over the bands of the reflectance times that axis's weight; Little CMS
    // then sets the sums in relation to the white point.
    float x = 0, y = 0, z = 0;
    for (int band = 0; band < kBandCount; ++band) {
        x += spectrum[band] * kTristimulusWeights[band][0];
        y += spectrum[band] * kTristimulusWeights[band][1];
        z += spectrum[band] * kTristimulusWeights[band][2];
    }
    const cmsCIEXYZ white{kWhitePoint[0], kWhitePoint[1], kWhitePoint[2]};
    const cmsCIEXYZ xyz{x, y, z};
    cmsCIELab lab;
    cmsXYZ2Lab(&white, &lab, &xyz);
    return lab;
}

// Between each of a fixed series of colours and the next. `make` gives a colour the type that `difference`
// takes.
template <typename Make, typename Difference>
void TimeDifferences(benchmark::State& state, Make make, Difference difference)
{
    // A default-constructed engine has a fixed seed, so both sides of the ratio draw the same
    // sequence of numbers.
    std::mt19937 random;
    std::uniform_real_distribution<float> lightness(0, 100);
    std::uniform_real_distribution<float> axis(-100, 100);
    std::vector<decltype(make(0, 0, 0))> colours;
    // One colour more than there are pairs: 1000 pairs read colours[0] to colours[1000], which
    // makes 1001.
    while (colours.size() <= kColourPairs)
        colours.push_back(make(lightness(random), axis(random), axis(random)));

    for (auto _ : state)
        for (int pair = 0; pair < kColourPairs; ++pair)
            benchmark::DoNotOptimize(difference(colours[pair], colours[pair + 1]));
    SetItemsPerIteration(state, kColourPairs);
}

}  // namespace

void LibraryTristimulus(benchmark::State& state)
{
    WithMeasuredChart([&] {
        // The reset at the end of each run forgets this option, so it is set here, ahead of the
        // timed loop. The illumination condition is still M2, the last that MeasureRows has set.
        SetOption("ColorSpaceDescription.Type", "CIELab");
        std::array<float, VORA_TRISTIMULUS_SIZE> lab{};
        for (auto _ : state)
            ForEachPatch([&](int row, int column) { Check(VORA_GetTriStimulus(lab.data(), row, column)); });
    });
    SetItemsPerIteration(state, kRows * kColumns);
}

void BareTristimulus(benchmark::State& state)
{
    // The spectra are copied out during the replay, so that the timed loop can run after the reset
    // without the library.
    std::vector<Spectrum> spectra;
    WithMeasuredChart([&] {
        ForEachPatch([&](int row, int column) {
            Check(VORA_GetSpectrum(spectra.emplace_back().data(), row, column));
        });
    });

    for (auto _ : state)
        for (const Spectrum& spectrum : spectra)
            benchmark::DoNotOptimize(BareLab(spectrum));
    SetItemsPerIteration(state, kRows * kColumns);
}

void LibraryDeltaE2000(benchmark::State& state)
{
    // The colours get their type before the timing starts, so the loop pays for the difference
    // alone.
    TimeDifferences(
        state, [](float l, float a, float b) { return ColorVector(l, a, b, {}); },
        [](const ColorVector& first, const ColorVector& second) {
            return Tintra::Internals::DeltaE2000Kernel(first, second, {});
        });
}

void LittleCmsDeltaE2000(benchmark::State& state)
{
    TimeDifferences(
        state,
        [](float l, float a, float b) {
            return cmsCIELab{l, a, b};
        },
        [](const cmsCIELab& first, const cmsCIELab& second) {
            // The three ones are the weights of lightness, chroma and hue, here all neutral.
            return cmsCIE2000DeltaE(&first, &second, 1, 1, 1);
        });
}

}  // namespace Benchmarks
