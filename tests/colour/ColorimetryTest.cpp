/*
 * Compares the colour library with reference figures, along the path that a measurement takes:
 * light and observer become weights for each band, the weights turn a spectrum into XYZ, XYZ is
 * converted into the other spaces, and pairs of colours give differences. Further tests go the
 * opposite way, from a colour back to a spectrum, or judge a light source by its temperature and
 * rendering index. Conditions travel with spectra and colours and decide which formula applies.
 * The white reference is state of the library and not of a condition set, so calculations on the
 * paper base fail until it has been set.
 */
#include "colour/ColourSupport.h"
#include "colour/light/ColorTemperature.h"
#include "colour/math/LinearAlgebra.h"
#include "colour/spaces/ColorDifferences.h"
#include "colour/spaces/ColorNames.h"
#include "colour/spaces/Rgb.h"
#include "colour/spaces/SpectrumFromColor.h"
#include "colour/weights/Lagrange.h"
#include "colour/weights/Weightfactors.h"

#include <cmath>
#include <numbers>

namespace Orvandel::Tintra::Internals {
namespace {

using namespace ConditionKey;
using namespace TintraCalculator;

using Weights = FreshLibrary;
using ColorSpaces = FreshLibrary;
using ColorDifferences = FreshLibrary;

// The figures for these two were worked out apart from the library, in double precision, as sums over every
// nanometre of the CIE's tables.
const OVSpectrum kBrown = Curve(0.05, 0, 0.6);
// Serves as the paper under kBrown in the tests of spaces, and as the second colour in those of
// differences.
const OVSpectrum kTan = Curve(0.08, 0.1, 0.4);

// Labels bare components with their space and leaves the other conditions at their defaults.
ColorVector In(const char* space, const std::vector<float>& components)
{
    return {components, With({{kColorSpace, space}})};
}

TEST_F(Weights, WhitePointsAreThoseOfTheCie)
{
    const struct {
        const char* illumination;
        float x2, z2, x10, z10, tolerance;
    } cases[] = {
        {"A", 109.850f, 35.585f, 111.143f, 35.200f, 0.001f},
        {"B", 99.095f, 85.319f, 99.194f, 84.357f, 0.001f},
        {"C", 98.073f, 118.232f, 97.285f, 116.145f, 0.001f},
        {"D50", 96.422f, 82.522f, 96.719f, 81.427f, 0.001f},
        {"D55", 95.682f, 92.149f, 95.799f, 90.926f, 0.001f},
        {"D65", 95.047f, 108.883f, 94.811f, 107.305f, 0.0005f},
        {"D75", 94.972f, 122.638f, 94.416f, 120.641f, 0.001f},
        {"F2", 99.186f, 67.397f, 103.279f, 69.027f, 0.001f},
        {"F02", 99.186f, 67.397f, 103.279f, 69.027f, 0.001f},
        {"F7", 95.043f, 108.754f, 95.792f, 107.686f, 0.001f},
        {"F11", 100.963f, 64.353f, 103.863f, 65.607f, 0.001f},
        // The named daylights are the daylight method at their temperature, rounded.
        {"Dxx, Temperature:5000", 96.422f, 82.522f, 96.719f, 81.427f, 0.005f},
        {"Dxx, Temperature:7500", 94.972f, 122.638f, 94.416f, 120.641f, 0.005f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.illumination);
        auto conditions = With({{kIllumination, c.illumination}, {kColorSpace, "CIEXYZ"}});
        // Observer and white point belong together: this line uses the default observer of two
        // degrees, and the next check switches the same conditions to ten.
        EXPECT_THAT(GetWhitePointXYZ(conditions), Near({c.x2, 100, c.z2}, c.tolerance));
        conditions.SetValue(kObserver, "TenDegree");
        // A reflectance of 1 in every band has the colour of the light itself, so the route
        // through a spectrum must end at the white point too.
        EXPECT_THAT(GetVector(Flat(1), conditions).GetTriple(), Near({c.x10, 100, c.z10}, c.tolerance));
    }
    // Without a colour space set, the white point still comes in XYZ.
    EXPECT_THAT(GetWhitePointXYZ(With({{kIllumination, "A"}})), Near({109.850f, 100, 35.585f}, 0.0005f));
}

TEST_F(Weights, EndBandsAlsoTakeTheLightBeyondTheMeasuredRange)
{
    // The weights of single bands, worked out apart from the library from the CIE's tables. Those of 380 nm
    // and 730 nm include what the observer sees from 360 nm, and up to 780 nm.
    const struct {
        const char* illumination;
        const char* observer;
        int wavelengthNm;
        std::vector<float> xyz;
    } cases[] = {
        {"D65", "TwoDegree", 380, {0.007888f, 0.000230f, 0.037084f}},
        {"D65", "TwoDegree", 550, {4.250445f, 9.751862f, 0.085586f}},
        {"D65", "TwoDegree", 730, {0.017520f, 0.006327f, 0}},
        {"A", "TenDegree", 380, {-0.000080f, -0.000008f, -0.000374f}},
        {"A", "TenDegree", 550, {4.336015f, 8.114239f, 0.031667f}},
        {"A", "TenDegree", 730, {0.038943f, 0.015227f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.illumination << " " << c.observer << " " << c.wavelengthNm);
        const auto conditions =
            With({{kIllumination, c.illumination}, {kObserver, c.observer}, {kColorSpace, "CIEXYZ"}});
        // A spectrum that is 1 in one band and 0 elsewhere yields the bare weight of that band.
        // Weights may be negative, as at 380 nm under A for ten degrees, so they must not be
        // clamped.
        EXPECT_THAT(GetVector(Except(Flat(0), c.wavelengthNm, 1), conditions).GetTriple(),
                    Near(c.xyz, 2e-5f));
    }
}

TEST_F(Weights, EmissionIsWeighedInLumensAndIgnoresTheWhiteBase)
{
    const auto conditions =
        With({{kIllumination, "Emission"}, {kWhiteBase, "Paper"}, {kColorSpace, "CIEXYZ"}});
    constexpr float kAreaUnderYBar = 106.857f;
    // For an emission Y is not scaled to a white of 100: a flat 1 gives 0.683 * 106.857 = 72.98.
    // No white reference is set, so the paper base asked for above would fail if it were used.
    EXPECT_NEAR(GetVector(Flat(1), conditions)[1], 0.683f * kAreaUnderYBar, 0.001f);
}

TEST_F(Weights, InterpolationKeepsAParabolaAndFoldingIsItsTranspose)
{
    // Worth 4 at 0 nm, 1 at 100 nm, 0 at 200 nm and 1 at 300 nm. Offsets count from the start of
    // the range.
    const auto parabola = [](float nm) { return 1 + (nm - 100) * (nm - 300) / 10000; };
    std::vector<float> coarse;
    for (int nm = 0; nm <= kRangeWidthNm; nm += 10)
        coarse.push_back(parabola(nm));
    const FineSpectrum fine = Interpolate(coarse, 10);
    for (int nm = 0; nm <= kRangeWidthNm; ++nm) {
        // The parabola must come back at every nanometre, also in the end intervals, where there
        // are fewer neighbours to interpolate from.
        EXPECT_NEAR(fine[nm], parabola(nm), 1e-5f) << nm;
        FineSpectrum line{};
        line[nm] = 1;
        // Folding a single line gives the share of each coarse value in the interpolated value at
        // that place, so the product with the coarse values must equal the interpolation. For this
        // reason weights folded once can be applied straight to the measured bands.
        EXPECT_NEAR(VectorDot(FoldOntoGrid(line, 10), coarse), parabola(nm), 1e-5f) << nm;
    }
}

TEST_F(Weights, CacheRebuildsOnlyForAnotherLightOrObserverAndSurvivesARefusal)
{
    WeightfactorCache cache;
    // Before the first Lookup the cache holds no weights, and its white point reads 0.
    EXPECT_EQ(cache.GetWhitePoint(0), 0);
    const Weightfactors* held = &cache.Lookup({});
    // Colour space, white base and filter have no influence on the weights, so a change of these
    // three must not cause a rebuild.
    EXPECT_EQ(&cache.Lookup(With({{kColorSpace, "RGB"}, {kWhiteBase, "Paper"}, {kFilter, "UVCut"}})), held);

    for (const char* illumination : {"Userdefined", "Undefined", "F0", "F13"})
        EXPECT_FAILS(cache.Lookup(With({{kIllumination, illumination}})), kTintraCode,
                     "Unsupported Illumination type");
    EXPECT_FAILS(cache.Lookup(With({{kObserver, "Undefined"}})), kTintraCode, "Unsupported Observer type");
    // The refused lookups must leave the earlier weights in place and usable.
    EXPECT_EQ(&cache.Lookup({}), held);
    EXPECT_FAILS(held->GetWeights(3), kTintraCode, "Invalid Axis");

    cache.Lookup(With({{kIllumination, "F1"}}));
    // Copied as a number, because the next Lookup may replace the weights. F1 and F12 are lamps of
    // the same kind, so the cache has to compare the lamp number as well.
    const float firstLampZ = cache.GetWhitePoint(2);
    EXPECT_NE(cache.Lookup(With({{kIllumination, "F12"}})).GetWhitePoint(2), firstLampZ);

    OVMeasureConditions user;
    user.SetUserIlluminant(kBrown);
    EXPECT_LT(cache.Lookup(user).GetWhitePoint(2), 50);
    // Another user light under the same name has to be noticed by its spectrum. The level of 3
    // drops out, since the white is scaled to Y = 100, and a flat light has X and Z close to 100
    // too.
    user.SetUserIlluminant(Flat(3));
    EXPECT_THAT(cache.Lookup(user).GetWhitePoint(), Near({100, 100, 100}, 0.05f));
}

TEST_F(Weights, GridMustFitTheInternalRange)
{
    const std::pair<MeasureGrid, const char*> cases[] = {
        {{3, 400, 700}, "Too few"},    {{4, 780, 810}, "Check bandwidth"}, {{4, 400, 433}, "Step size"},
        {{99, 400, 410}, "Step size"}, {{4, 385, 415}, "with internal"},
    };
    // Read as count, first and last wavelength, {4, 400, 433} has steps of 33 / 3 = 11 nm, and
    // {99, 400, 410} has steps of less than 1 nm. {4, 385, 415} has steps of 10 nm but starts
    // between the internal bands.
    for (const auto& c : cases)
        EXPECT_FAILS(CheckMeasureGrid(c.first), kTintraCode, testing::HasSubstr(c.second));
}

TEST_F(Weights, BandpassCorrectionSharpensButKeepsTheSum)
{
    const Weightfactors plain{OVMeasureConditions()};
    const ConstFloats before = plain.GetWeights(2);
    // The corrections work in place, so they are applied to a copy, and the figures in before stay
    // those of plain.
    Weightfactors changed = plain;
    changed.ApplyBandpassCorrection();
    EXPECT_NEAR(VectorSum(changed.GetWeights(2)), 108.883f, 0.001f);
    // Each band gains 0.083 of its difference from either neighbour, and the neighbour loses the
    // same amount, which keeps the sum. Weights of 1, 2, 1 would raise the middle one by 0.083 *
    // (4 - 1 - 1) = 0.166.
    EXPECT_NEAR(changed.GetWeights(2)[7] - before[7], 0.083f * (2 * before[7] - before[6] - before[8]),
                1e-5f);

    changed = plain;
    changed.RoundWeights();
    EXPECT_FLOAT_EQ(changed.GetWeights(2)[7], std::round(before[7] * 1000) / 1000);
}

TEST_F(ColorSpaces, EachSpaceGivesItsComponentsAlsoRelativeToThePaper)
{
    // CIELuv holds u' and v' themselves and not u* and v*: its 0.25035 and 0.51931 are the same as
    // in CIEuvY1976. CIELChuv is built on them, with a chroma of sqrt(0.25035^2 + 0.51931^2) =
    // 0.57651.
    const struct {
        const char* space;
        std::vector<float> components;
        float tolerance;
    } cases[] = {
        {"CIEXYZ", {22.93677f, 21.14579f, 8.78171f}, 2e-4f},
        {"CIExyY", {0.43388f, 0.40000f, 21.14579f}, 1e-4f},
        {"CIELab", {53.10869f, 13.40989f, 32.74177f}, 1e-3f},
        {"CIELCh", {53.10869f, 35.38148f, 67.72771f}, 1e-3f},
        {"CIELuv", {53.10869f, 0.25035f, 0.51931f}, 1e-4f},
        {"CIELChuv", {53.10869f, 0.57651f, 64.26187f}, 1e-3f},
        {"CIEuvY1976", {0.25035f, 0.51931f, 21.14579f}, 1e-4f},
        {"CIEuvY1960", {0.25035f, 0.34621f, 21.14579f}, 1e-4f},
        {"HunterLab", {45.98456f, 11.36465f, 19.91182f}, 1e-3f},
        {"RxRyRz", {27.89045f, 21.14579f, 8.06527f}, 2e-3f},
        {"LCHzr", {54.63661f, 26.14791f, 86.49240f}, 1e-3f},
        {"LABzr", {54.63661f, 1.59975f, 26.09892f}, 1e-3f},
        {"RGB", {162, 117, 72}, 0},
    };
    OVSpectrum onPaper;
    // Brown times tan in each band: divided by the tan paper this is kBrown again, so one set of
    // figures serves for the paper base and the absolute one.
    VectorMultiply(onPaper.GetValues(), kBrown.GetValues(), kTan.GetValues());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        const auto paperBased = With({{kColorSpace, c.space}, {kWhiteBase, "Paper"}});
        // Takes away the reference that the previous pass has set; otherwise the refusal below
        // would be seen in the first pass alone.
        ReplaceWhiteReference(nullptr);
        EXPECT_FAILS(GetVector(onPaper, paperBased), kTintraCode, "TintraCalculator");
        SetWhiteReference(kTan);
        EXPECT_THAT(GetVector(onPaper, paperBased).GetTriple(), Near(c.components, c.tolerance));

        const ColorVector color = GetVector(kBrown, With({{kColorSpace, c.space}}));
        EXPECT_THAT(color.GetTriple(), Near(c.components, c.tolerance));
        EXPECT_EQ(color.GetConditions().GetValue(kColorSpace), c.space);
    }
    EXPECT_THAT(SpectrumToRGB(kBrown, {})->GetTriple(), Near({162, 117, 72}, 0));
    EXPECT_FAILS(GetVector(kBrown, With({{kColorSpace, "CMYK"}})), kTintraCode,
                 "GetVector not supported for ColorSpace CMYK");
}

TEST_F(ColorSpaces, BlackHasAValueInEverySpace)
{
    // Chromaticity would be 0 / 0 for black. CIExyY and CIELuv then take that of the white,
    // CIEuvY1976 takes 4/19 and 9/19, which belong to X = Y = Z, and a hue without chroma is given
    // as 360.
    const std::pair<const char*, std::vector<float>> cases[] = {
        {"CIExyY", {0.3127f, 0.3290f, 0}},
        {"CIELuv", {0, 0.1978f, 0.4683f}},
        {"CIEuvY1976", {4 / 19.0f, 9 / 19.0f, 0}},
        {"CIELCh", {0, 0, 360}},
        {"LCHzr", {0, 0, 360}},
        {"HunterLab", {0.001f, 0, 0}},
        {"RGB", {0, 0, 0}},
    };
    for (const auto& [space, components] : cases)
        EXPECT_THAT(GetVector(Flat(0), With({{kColorSpace, space}})).GetTriple(), Near(components, 1e-4f))
            << space;
}

TEST_F(ColorSpaces, ZrLightnessKeepsItsStepAtSixteen)
{
    for (const auto& [lightness, expected] :
         {std::pair(15.99, 31.29), {16.001, 24.70}, {50, 53.11}, {100, 70.91}}) {
        // Inverts the formula for L, so that the grey has exactly the lightness wanted: for 50 it
        // is (66 / 116)^3 = 0.184. Between 15.99 and 16.001 the result drops from 31.29 to 24.70
        // although the grey gets lighter.
        const OVSpectrum grey = Flat(std::pow((lightness + 16) / 116, 3));
        EXPECT_NEAR(GetVector(grey, With({{kColorSpace, "LCHzr"}}))[0], expected, 0.01);
    }
}

TEST_F(ColorSpaces, ColorKeepsTheFilterOfItsSpectrum)
{
    const OVSpectrum polarized(kBrown.GetValues(), With({{kFilter, "Polarizer"}, {kIllumination, "A"}}));
    // The filter describes how the spectrum was measured and is taken from there. The illumination
    // is a matter of calculation and is taken from the request, so D50 replaces A.
    EXPECT_TRUE(GetVector(polarized, With({{kIllumination, "D50"}})).GetConditions() ==
                With({{kFilter, "Polarizer"}, {kIllumination, "D50"}}));
}

TEST_F(ColorSpaces, ConversionsLabelTheirResult)
{
    // In the cases from X, Y, Z = 10, 20, 70 the sum is 100, hence x = 0.1 and y = 0.2. The
    // divisor for u' and v' is 10 + 15 * 20 + 3 * 70 = 520, hence 40 / 520 = 0.0769 and 180 / 520
    // = 0.3462; the v of 1960 is 120 / 520 = 0.2308. Full black ink leaves a fifth of 255, which
    // is 51. XYZ below zero gives a Lab of 0, 0, 0.
    const struct {
        const char* source;
        std::vector<float> from;
        const char* target;
        std::vector<float> to;
    } cases[] = {
        {"CIEXYZ", {22.93677f, 21.14579f, 8.78171f}, "CIELab", {53.109f, 13.410f, 32.742f}},
        {"CIEXYZ", {-0.95047f, -1, -1.08883f}, "CIELab", {0, 0, 0}},
        {"CIELab", {53.10869f, 13.40989f, 32.74177f}, "CIEXYZ", {22.937f, 21.146f, 8.782f}},
        {"CIELab", {50, 3, 0}, "CIELCh", {50, 3, 360}},
        {"LABzr", {50, 0, -2}, "LCHzr", {50, 2, 270}},
        {"CIELuv", {50, 0.3f, 0.3f}, "CIELChuv", {50, 0.4243f, 45}},
        {"CIEXYZ", {10, 20, 70}, "CIExyY", {0.1f, 0.2f, 20}},
        {"CIEXYZ", {10, 20, 70}, "CIEuvY1976", {0.0769f, 0.3462f, 20}},
        {"CIEXYZ", {10, 20, 70}, "CIEuvY1960", {0.0769f, 0.2308f, 20}},
        {"CIExyY", {0.1f, 0.2f, 20}, "CIEuvY1976", {0.0769f, 0.3462f, 20}},
        {"CIExyY", {0.1f, 0.2f, 0}, "CIEuvY1960", {0.2105f, 0.3158f, 0}},
        {"CIEXYZ", {95.047f, 100, 108.883f}, "RGB", {255, 255, 255}},
        {"CIEXYZ", {0, 100, 0}, "RGB", {0, 255, 0}},
        {"CMYK", {0, 0, 0, 100}, "RGB", {51, 51, 51}},
        {"CMYK", {100, 50, 10, 50}, "RGB", {2.55f, 79.05f, 140.25f}},
        {"RGB", {255, 255, 255}, "CIELab", {100, -0.003f, 0.026f}},
        {"RGB", {127.5f, 127.5f, 127.5f}, "CIELab", {57.075f, -0.002f, 0.016f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.target);
        const ColorVector converted = Convert(In(c.source, c.from), CheckColorSpace(c.target));
        EXPECT_THAT(converted.GetTriple(), Near(c.to, 0.001f));
        // The label must follow the values, since later conversions choose their formula by it.
        EXPECT_EQ(converted.GetConditions().GetValue(kColorSpace), c.target);
    }
    EXPECT_THAT(RGBToXYZ(In("RGB", {255, 127.5f, 0}))->GetTriple(),
                Near({46.8224f, 37.7425f, 3.3454f}, 0.001f));
    // A conversion into the same space must keep the fourth component, which the other spaces do
    // not have.
    EXPECT_EQ(Convert(In("CMYK", {1, 2, 3, 4}), ColorSpace::CMYK)[3], 4);
    // The message names CIELab and not RGB, because the conversion is refused on the way there.
    EXPECT_FAILS(Convert(In("CIExyY", {}), ColorSpace::RGB), kTintraCode,
                 "Conversion not supported from ColorSpace CIExyY to ColorSpace CIELab");
    EXPECT_FAILS(Convert(In("RGB", {0, kNaN, 0}), ColorSpace::CIELab), kTintraCode,
                 "Conversion failed from RGB to XYZ");
}

TEST_F(ColorDifferences, EachFormulaGivesItsFigure)
{
    // Those that weigh by the colour itself take the first one as the standard.
    const std::tuple<const char*, float, bool> cases[] = {
        {"CIELab", 9.28018f, true},  {"CIELuv", 2.79316f, true}, {"LABzr", 4.57206f, true},
        {"FMCII", 27.41188f, false}, {"CMC", 4.28122f, false},   {"94", 4.42270f, false},
        {"2000", 4.59290f, true},
    };
    for (const auto& [formula, expected, symmetric] : cases) {
        SCOPED_TRACE(formula);
        auto conditions = With({{kDeltaEFormula, formula}});
        EXPECT_NEAR(GetDeltaE(kBrown, kTan, conditions), expected, 0.001f);
        // The last column tells whether swapping the colours gives the same figure. CMC, 94 and
        // FMCII weigh by the first colour and give another one.
        EXPECT_EQ(std::abs(GetDeltaE(kTan, kBrown, conditions) - expected) < 0.001f, symmetric);
        EXPECT_EQ(GetDeltaE(kBrown, kBrown, conditions), 0);

        // The formula reaches GetDeltaELab through the conditions of brown. tan is given in XYZ,
        // so it has to be converted before the two can be compared.
        const ColorVector brown = GetVector(kBrown, conditions);
        const ColorVector tan = GetVector(kTan, With({{kColorSpace, "CIEXYZ"}}));
        // These three are not based on CIELab, so two colours alone are refused; GetDeltaE, which
        // has the spectra, can calculate them.
        if (testing::Value(std::string(formula), testing::AnyOf("CIELuv", "LABzr", "FMCII")))
            EXPECT_FAILS(GetDeltaELab(brown, tan), kTintraCode, "TintraCalculator");
        else
            EXPECT_NEAR(GetDeltaELab(brown, tan), expected, 0.001f);

        conditions.SetValue(kWhiteBase, "Paper");
        // No white reference is set, so no colour on the paper base can be calculated from either
        // spectrum.
        EXPECT_FAILS(GetDeltaE(kBrown, kTan, conditions), kTintraCode, "TintraCalculator");
    }
    // The three factors act as divisors of the parts of the difference, which brings the 4.42270
    // of the default down to 1.80255.
    EXPECT_NEAR(GetDeltaE(kBrown, kTan, With({{kDeltaEFormula, "94"}}), 2, 3, 4), 1.80255f, 0.001f);
    EXPECT_NEAR(GetMetamerismIndex(kBrown, kTan, {}, With({{kIllumination, "A"}})), 1.22002f, 0.001f);
    // The same pair as in the first case above, so the same 9.28018.
    EXPECT_NEAR(DeltaELabToSpectrum(GetVector(kBrown, {}), kTan.GetValues()), 9.28018f, 0.001f);
}

TEST_F(ColorDifferences, WhatHasNoDifferenceFails)
{
    const ColorVector lab = In("CIELab", {50, 1, 1});
    // A factor of 0 makes this 0 / 0 for equal colours. The kernels answer 1e6 and not NaN, which
    // would compare false with any limit and so escape a check for too large a difference.
    EXPECT_EQ(DeltaE94Kernel(lab, lab, {1, 1, 0}), 1e6f);
    EXPECT_EQ(DeltaE2000Kernel(lab, lab, {0, 1, 1}), 1e6f);
    EXPECT_EQ(DeltaE2000Kernel(lab, In("CIELab", {50, kNaN, 1}), {}), 1e6f);
    // Colour on the paper base has no reference here. Unlike GetDeltaE this function does not
    // throw but answers 1e6, so its callers have to test the figure.
    EXPECT_EQ(DeltaELabToSpectrum({50, 0, 0, With({{kWhiteBase, "Paper"}})}, kTan.GetValues()), 1e6f);
    EXPECT_FAILS(GetDeltaE(Flat(0), kTan, With({{kDeltaEFormula, "FMCII"}})), kTintraCode,
                 "TintraCalculator");
    EXPECT_FAILS(GetDeltaE(kBrown, kTan, With({{kDeltaEFormula, "Undefined"}})), kTintraCode,
                 "GetDeltaE not supported for DeltaEFormula Undefined");
    EXPECT_FAILS(GetDeltaLCh(In("CIEXYZ", {}), lab), kTintraCode, "TintraCalculator");
}

TEST_F(ColorDifferences, HueDifferenceHasTheSignOfFirstMinusSecond)
{
    const ColorVector red = In("LABzr", {50, 8, 0});
    const ColorVector yellow = In("LABzr", {47, 0, 1});
    // Chroma is 8 and 1, so its part is 7. The distance in a and b is sqrt(8^2 + 1^2) = sqrt(65),
    // which leaves sqrt(65 - 49) = 4 for the hue, negative because red comes before yellow on the
    // hue circle.
    EXPECT_THAT(GetDeltaLCh(red, yellow).GetTriple(), Near({3, 7, -4}, 1e-5f));
    EXPECT_THAT(GetDeltaLCh(yellow, red).GetTriple(), Near({-3, -7, 4}, 1e-5f));
    EXPECT_EQ(GetDeltaLCh(red, yellow).GetConditions().GetValue(kColorSpace), "LCHzr");
}

TEST(ColorNames, FollowLightnessChromaAndHue)
{
    // Lightness, chroma and hue in degrees. Neighbouring cases lie on either side of a limit: at
    // lightness 75 a chroma of 7 is still Gray and 7.1 has a colour name, while at 100 the change
    // comes between 4.9 and 5.1. A hue of 299.5 falls into a gap that has no name.
    const std::tuple<float, float, float, const char*> cases[] = {
        {30, 0, 0, "Black"},          {30.5, 0, 0, "Gray"},       {80, 0, 0, "Gray"},
        {80.5, 0, 0, "White"},        {75, 7, 0, "Gray"},         {75, 7.1, 0, "Magenta"},
        {100, 4.9, 0, "White"},       {100, 5.1, 0, "Magenta"},   {50, 60, 19.5, "Magenta"},
        {50, 60, 20.5, "Red"},        {49, 39, 30, "Brown"},      {51, 39, 35.5, "Red"},
        {64, 54, 36.5, "Brown"},      {64, 56, 44.5, "Red"},      {64, 69, 45.5, "Brown"},
        {65, 69, 79.5, "Beige"},      {60, 71, 79.5, "Orange"},   {65, 49, 80.5, "Beige"},
        {65, 51, 80.5, "Yellow"},     {64, 69, 89.5, "Brown"},    {64, 69, 90.5, "Olive"},
        {64, 71, 108.5, "Yellow"},    {49, 49, 109.5, "Olive"},   {50, 49, 133.5, "YellowGreen"},
        {50, 30, 134.5, "Green"},     {50, 30, 174.5, "Turquo"},  {50, 30, 209.5, "Turquo"},
        {50, 30, 210.5, "Cyan"},      {50, 30, 260.5, "Blue"},    {50, 30, 298.5, "Blue"},
        {50, 30, 299.5, "Undefined"}, {50, 30, 334.5, "Magenta"},
    };
    for (const auto& [lightness, chroma, hue, name] : cases) {
        const float radians = hue * std::numbers::pi_v<float> / 180;
        // The classifier takes a and b, so chroma and hue are turned into them first. The limits
        // are missed by half a degree or more in hue, which leaves room for rounding.
        const ColorVector lab(lightness, chroma * std::cos(radians), chroma * std::sin(radians), {});
        EXPECT_EQ(ColorClassToText(GetColorNameClass(lab)), name) << lightness << " " << chroma << " " << hue;
    }
    // The hue here is 270 degrees; an arc tangent gives -90, which has to be wrapped before it is
    // compared with the limits.
    EXPECT_EQ(GetColorNameClass(In("CIELab", {50, 0, -30})), ColorClass::Blue);
    EXPECT_EQ(GetColorName(kBrown), "Brown");
    // Where no colour can be calculated the name is Undefined, and no exception leaves the
    // function.
    EXPECT_EQ(GetColorName(OVSpectrum(kBrown.GetValues(), With({{kWhiteBase, "Paper"}}))), "Undefined");
}

TEST(SpectrumFromColor, FindsAReflectanceOfThatColorOrFails)
{
    const auto conditions = With({{kIllumination, "D50"}});
    for (const ColorVector& target : {GetVector(kBrown, conditions), GetVector(Flat(0.5), conditions),
                                      ColorVector(45, -20, -35, conditions)}) {
        // Many spectra share one colour, so the one found is judged by its colour and its range,
        // not by likeness to the spectrum that the target came from. The third target was not made
        // from a spectrum at all.
        const OVSpectrum found = GetSpectrumFromColor(target);
        // The found spectrum carries its own conditions, and the colour is calculated back under
        // those, so that both sides of the comparison refer to the same light.
        EXPECT_LT(VectorDistance(GetVector(found, found.GetConditions()), target), 0.1f);
        EXPECT_THAT(found.GetValues(), testing::Each(testing::AllOf(testing::Ge(0), testing::Le(1))));
    }
    for (const ColorVector& target : {In("CIELab", {95, 100, -100}), In("CIELab", {kNaN, 0, 0}),
                                      ColorVector(50, 0, 0, With({{kWhiteBase, "Paper"}}))})
        EXPECT_FAILS(GetSpectrumFromColor(target), kTintraCode, "TintraCalculator: Conversion out of Range");

    const ColorVector grey = GetVector(Flat(0.5), {});
    // This function reports through reached whether it got there, where GetSpectrumFromColor
    // throws. The flag has to be read before the spectrum is used.
    EXPECT_TRUE(SpectrumFromColor(grey, {0.1, true, 1}).reached);
    EXPECT_FALSE(SpectrumFromColor(grey, {0.1, true, 0}).reached);
}

// Averaged over each band, or the lines of a fluorescent lamp would be misweighted. A line between two bands
// still costs up to 1 % of the temperature and one point of Ra.
OVSpectrum LightOf(const char* illumination)
{
    const SpectralTable table = GetIlluminantTable(TextToIllumination(illumination));
    // Marked as an emission, so that the values are taken as the light itself and not as a
    // reflectance under some other light.
    OVSpectrum light(Spectrum{}, With({{kIllumination, "Emission"}}));
    for (int band = 0; band < kBandCount; ++band) {
        const int nm = BandWavelengthNm(band);
        // Weights of 1, 2 and 1 over 10 nm; table values of 10, 20 and 60 give (10 + 40 + 60) / 4
        // = 27.5. The maximum keeps the lower neighbour of the first band from falling before the
        // start of the table.
        light[band] = (table.At(std::max(nm - 5, table.startNm)) + 2 * table.At(nm) + table.At(nm + 5)) / 4;
    }
    return light;
}

TEST(LightSources, TemperatureAndRenderingAreThoseOfTheCie)
{
    const std::tuple<const char*, double, double, const char*> cases[] = {
        {"A", 2856, 100, ""}, {"D55", 5503, 100, "D55"}, {"D75", 7504, 100, "D75"},
        {"F2", 4230, 64, ""}, {"F4", 2940, 51, ""},      {"F7", 6500, 90, "D65"},
    };
    for (const auto& [illumination, kelvin, ra, reference] : cases) {
        SCOPED_TRACE(illumination);
        const RenderingIndex index = GetColorRenderingIndex(LightOf(illumination));
        // The tolerance is relative, 1 % or about 29 K for A, to leave room for the averaging over
        // bands.
        EXPECT_NEAR(GetCorrelatedColorTemperature(LightOf(illumination)), kelvin, 0.01 * kelvin);
        EXPECT_NEAR(index.ra, ra, 1);
        EXPECT_EQ(index.reference, reference);
        EXPECT_TRUE(index.valid);
    }
    // A strong line at 540 nm moves the light far towards green. An index above 0 still comes out,
    // so ra means something only together with valid.
    const RenderingIndex greenish = GetColorRenderingIndex(Except(LightOf("D65"), 540, 300));
    EXPECT_FALSE(greenish.valid);
    EXPECT_GT(greenish.ra, 0);

    std::array<OVSpectrum, 8> samples;
    LoadTestColourSamples(samples, SpectrumSet::TestColourSamples);
    // Bands 0, 18 and 35 are 380, 560 and 730 nm, so both ends of a sample are checked and one
    // value in between.
    EXPECT_THAT((std::vector{samples[0][0], samples[0][18], samples[7][35]}),
                Near({0.1895f, 0.26225f, 0.727f}, 1e-6f));
}

TEST(LightSources, PlanckianRadiatorGivesBackItsTemperature)
{
    // The comparison is exact, over a range from 1000 to 25000 K, and the observer is taken from
    // the conditions of the spectrum: each of the two has a chromaticity of its own for the same
    // radiator.
    for (const char* observer : {"TwoDegree", "TenDegree"})
        for (const float kelvin : {1000, 2856, 6500, 25000})
            EXPECT_EQ(GetCorrelatedColorTemperature(PlanckSpectrum(kelvin, With({{kObserver, observer}}))),
                      kelvin)
                << observer;
    // A radiator is its own reference, so no test colour shifts and the index is exactly 100.
    EXPECT_EQ(GetColorRenderingIndex(PlanckReference(3000)).ra, 100);

    // The first halving hits the radiator's temperature, and in many of these its very chromaticity.
    for (float kelvin = 3000; kelvin < 3020; ++kelvin)
        EXPECT_EQ(CalculateCCT({kelvin - 500, kelvin + 500}, PlanckReference(kelvin)), kelvin);
}

TEST(LightSources, WhatHasNoTemperatureHasNoIndex)
{
    const OVSpectrum darkness(Spectrum{}, CRIConditions());
    const OVSpectrum withoutPaper(Flat(1).GetValues(), With({{kWhiteBase, "Paper"}}));
    for (const OVSpectrum& source :
         {darkness, withoutPaper, Except(darkness, 450, 1), Except(darkness, 450, kNaN)}) {
        // Darkness, a missing paper reference, a single line at 450 nm and a NaN all give the
        // marker -1 and no exception, so callers must test for it before they use the temperature.
        EXPECT_EQ(GetCorrelatedColorTemperature(source), -1);
        const RenderingIndex index = GetColorRenderingIndex(source);
        // Without a temperature there is no reference light to compare with, so the index stays 0
        // and is marked as not valid.
        EXPECT_EQ(index.ra, 0);
        EXPECT_FALSE(index.valid);
    }
}

}  // namespace
}  // namespace Orvandel::Tintra::Internals
