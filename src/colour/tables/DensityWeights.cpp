/*
 * Supplies the spectral weights of the four density channels for a given standard, in the order
 * visual, cyan, magenta, yellow. Each table lists only the run of bands that matter, and a helper
 * spreads it over a full spectrum of zeros. A switch then combines the tables; the visual one is
 * common to all the listed standards, and some of the others are shared too.
 */
#include "colour/tables/DensityWeights.h"

#include <algorithm>
#include <initializer_list>

namespace Orvandel::Tintra::Internals {

namespace {

// The given weights from that wavelength on, and 0 elsewhere.
constexpr Spectrum From(int firstNm, std::initializer_list<float> weights)
{
    // The zeros are needed, since the copy fills only the listed run. That run must end within the
    // spectrum: the copy does not check it, though for the constants below an overrun would not
    // compile.
    Spectrum spectrum{};
    std::copy(weights.begin(), weights.end(), spectrum.begin() + BandAt(firstNm));
    return spectrum;
}

constexpr Spectrum DinBand(int centreNm)
{
    // The sum of the seven numerators, so that the weights add up to 1.
    constexpr float kSum = 37.0f;
    // Starting three bands early puts the fourth and largest weight, 10 / 37, on the centre
    // wavelength.
    return From(centreNm - 3 * kBandStepNm,
                {1.5f / kSum, 4.0f / kSum, 8.0f / kSum, 10.0f / kSum, 8.0f / kSum, 4.0f / kSum, 1.5f / kSum});
}

// Takes the first wavelength, not the centre as DinBand does. With six symmetric weights the peak
// lies between the third and fourth bands; the negative flanks are part of the sum of 1.
constexpr Spectrum AnsiIBand(int firstNm)
{
    return From(firstNm, {-0.002876f, -0.012818f, 0.515694f, 0.515694f, -0.012818f, -0.002876f});
}

// clang-format off
constexpr Spectrum kVisual = From(400, {
    0.0005454f, 0.00196655f, 0.00778611f, 0.02652581f, 0.06118588f, 0.11655257f, 0.2102807f, 0.3616066f,
    0.62153214f, 1.0393795f, 1.7921762f, 3.079981f, 4.771312f, 6.322516f, 7.6003876f, 8.568938f, 9.222837f,
    9.457845f, 9.228659f, 8.541516f, 7.5473623f, 6.3571815f, 5.072025f, 3.7051337f, 2.562605f, 1.6367719f,
    0.9722966f, 0.5302566f, 0.2921934f, 0.14588082f, 0.07534604f, 0.03978899f, 0.01949865f, 0.01001628f,
});

// The weights of this and the following colour tables sum to 1 apart from rounding, whereas those
// of kVisual sum to about 100. Code that uses a channel must not assume one common sum.
constexpr Spectrum kAnsiACyan = From(580, {
    -0.000004f, -0.001077f, -0.002997f, 0.161662f, 0.337973f, 0.253121f, 0.138622f, 0.065315f, 0.02723f,
    0.011853f, 0.004975f, 0.002006f, 0.000813f, 0.000314f, 0.000119f, 0.000075f,
});
constexpr Spectrum kAnsiAMagenta = From(480, {
    -0.000001f, -0.00012f, -0.002564f, 0.02887f, 0.191351f, 0.314337f, 0.258404f, 0.141437f, 0.053654f,
    0.012955f, 0.001659f, 0.000035f, -0.000015f, -0.000001f,
});
constexpr Spectrum kAnsiAYellow = From(400, {
    -0.000034f, -0.003725f, 0.027628f, 0.208478f, 0.323954f, 0.266839f, 0.137112f, 0.037233f, 0.002752f,
    -0.000217f, -0.000019f, -0.000001f,
});

constexpr Spectrum kAnsiECyan = From(540, {
    0.000001f, 0.000004f, 0.000027f, -0.000419f, -0.003728f, 0.114921f, 0.30713f, 0.272826f, 0.173613f,
    0.080369f, 0.031981f, 0.015211f, 0.004947f, 0.001529f, 0.000911f, 0.000479f, 0.00016f, 0.000031f,
    0.000005f, 0.000001f,
});
constexpr Spectrum kAnsiEMagenta = From(460, {
    -0.000013f, -0.000095f, 0.001724f, 0.00964f, 0.054663f, 0.128802f, 0.175928f, 0.189941f, 0.167862f,
    0.125972f, 0.080105f, 0.042078f, 0.017152f, 0.004815f, 0.001252f, 0.000163f, 0.000009f, 0.000001f,
});
constexpr Spectrum kAnsiEYellow = From(380, {
    0.000357f, 0.005362f, 0.024215f, 0.05837f, 0.111997f, 0.157929f, 0.187024f, 0.174636f, 0.143432f,
    0.088859f, 0.035169f, 0.011061f, 0.001589f, -0.000013f, 0.000008f, 0.000004f, 0.000001f,
});

// Symmetric about the fourth band, which alone carries 0.72; the negative flanks bring the sum
// back to 1.
constexpr Spectrum kAnsiIYellow = From(400, {
    -0.000064f, -0.018503f, 0.156734f, 0.723666f, 0.156734f, -0.018503f, -0.000064f,
});

// Differs from kAnsiEMagenta in only four weights, by at most 0.000003, so each standard keeps its
// own figures.
constexpr Spectrum kAnsiTMagenta = From(460, {
    -0.000013f, -0.000096f, 0.001727f, 0.00964f, 0.054663f, 0.128804f, 0.175926f, 0.189941f, 0.167862f,
    0.125972f, 0.080105f, 0.042078f, 0.017152f, 0.004815f, 0.001252f, 0.000163f, 0.000009f, 0.000001f,
});
constexpr Spectrum kAnsiTYellow = From(380, {
    0.000555f, 0.0021f, 0.008323f, 0.024537f, 0.055297f, 0.085297f, 0.114476f, 0.132614f, 0.140388f,
    0.136479f, 0.119318f, 0.091433f, 0.05602f, 0.025683f, 0.007408f, 0.000055f, 0.000001f, 0.000013f,
    0.000003f, 0.000001f,
});

// Far narrower than the ANSI A and E tables for cyan: the fourth and fifth bands together carry
// about 0.89.
constexpr Spectrum kSpiCyan = From(590, {
    0.00076974f, 0.00378494f, 0.05486815f, 0.46867895f, 0.42483968f, 0.04224447f, 0.00414065f, 0.00067339f,
});
constexpr Spectrum kSpiMagenta = From(500, {
    0.00036493f, 0.00292893f, 0.03309005f, 0.39563477f, 0.49147895f, 0.06993199f, 0.00531376f, 0.00125661f,
});
constexpr Spectrum kSpiYellow = From(390, {
    0.0001496f, 0.0008944f, 0.003028f, 0.12305775f, 0.48156747f, 0.3657375f, 0.02073189f, 0.00403653f,
    0.00079683f,
});
// clang-format on

}  // namespace

ChannelWeights BuiltInWeights(DensityStandardType standard)
{
    switch (standard) {
    case DensityStandardType::DIN:
        return {kVisual, DinBand(620), DinBand(530), DinBand(430)};
    case DensityStandardType::DINNB:
        // A single band of weight 1 makes the channel simply the value at that wavelength.
        return {kVisual, From(620, {1.0f}), From(530, {1.0f}), From(430, {1.0f})};
    case DensityStandardType::ANSIA:
        return {kVisual, kAnsiACyan, kAnsiAMagenta, kAnsiAYellow};
    case DensityStandardType::ANSIE:
        return {kVisual, kAnsiECyan, kAnsiEMagenta, kAnsiEYellow};
    case DensityStandardType::ANSII:
        return {kVisual, AnsiIBand(600), AnsiIBand(510), kAnsiIYellow};
    case DensityStandardType::ANSIT:
        // Shares its cyan table with ANSIE, so a change to kAnsiECyan affects both standards.
        return {kVisual, kAnsiECyan, kAnsiTMagenta, kAnsiTYellow};
    case DensityStandardType::SPI:
        return {kVisual, kSpiCyan, kSpiMagenta, kSpiYellow};
    // Any other value gets value-initialised weights and raises no error, so a caller has to
    // recognise that case itself.
    default:
        return {};
    }
}

}  // namespace Orvandel::Tintra::Internals
