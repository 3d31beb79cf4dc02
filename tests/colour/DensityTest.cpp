/*
 * Checks the density calculations and the print measures built on them: dot gain, slur, contrast,
 * trapping, grayness, hue error and patch identification. Synthetic spectra with known densities
 * go in, so the expected numbers can be worked out by hand. White reference, calibrations and user
 * weights are process-wide, so the order of the setter calls within a test matters, and a check
 * made before SetWhiteReference runs without a white. Both suite names are aliases of one fixture,
 * whose destructor clears that state after each test.
 */
#include "colour/ColourSupport.h"
#include "colour/density/PrintControl.h"

#include <cmath>

namespace Orvandel::Tintra::Internals {
namespace {

using namespace ConditionKey;
using namespace TintraCalculator;

using Densities = FreshLibrary;
using PrintControl = FreshLibrary;

constexpr auto kDin = DensityStandardType::DIN;
constexpr const char* kFailed = "Calculation of Density failed";

// Has exactly these DIN densities against a paper of the given density.
OVSpectrum Ink(double cyan, double magenta, double yellow, double paper = 0)
{
    OVSpectrum spectrum;
    for (int band = 0; band < kBandCount; ++band) {
        const int nm = BandWavelengthNm(band);
        // Paper and ink densities add in the exponent: cyan 1.2 on paper 0.1 gives 10^-1.3, about
        // 0.050, from 580 nm up. The steps at 490 and 580 nm keep the three inks from mixing
        // within a band.
        spectrum[band] = static_cast<float>(std::pow(10, -paper - (nm < 490   ? yellow
                                                                   : nm < 580 ? magenta
                                                                              : cyan)));
    }
    return spectrum;
}

// The ink on that share of a perfectly white paper.
OVSpectrum Tint(OVSpectrum solid, float coverage)
{
    // Bare paper reflects 1 and the ink its own value, so half coverage of an ink at 0.04 gives
    // 0.5 + 0.5 * 0.04 = 0.52. The spectrum is a copy, so the caller's solid stays as it was.
    for (float& value : solid.GetValues())
        value = 1 - coverage + coverage * value;
    return solid;
}

// Most expected numbers in the tests rest on the defaults, absolute DIN densities, so changing a
// default changes what those calls check.
OVMeasureConditions Mode(const char* mode, const char* whiteBase = "Absolute", const char* standard = "DIN")
{
    return With({{kDensityFilterMode, mode}, {kWhiteBase, whiteBase}, {kDensityStandard, standard}});
}

TEST_F(Densities, EveryStandardReadsAGreyTrulyAndPeaksWhereItShould)
{
    // The densities of the rising curve were worked out apart from the library, from the weights as the
    // standards list them, so that a weight in the wrong band or with a wrong digit shows.
    const OVSpectrum rising = Curve(0.02, 0.1, 0.8);
    // Both arrays are read through IndexOf(channel), in the order black, cyan, magenta, yellow.
    // DINNB cyan can be checked by hand: at 620 nm t is 240/350, the curve is 0.464735, and its
    // density is 0.332795.
    const struct {
        const char* standard;
        std::array<int, 4> peakNm;
        std::array<float, 4> risingDensity;
    } cases[] = {
        {"DIN", {570, 620, 530, 430}, {0.485420f, 0.331560f, 0.675471f, 1.284531f}},
        {"DINNB", {570, 620, 530, 430}, {0.485420f, 0.332795f, 0.678203f, 1.295744f}},
        {"ANSIA", {570, 620, 530, 440}, {0.485420f, 0.306509f, 0.652271f, 1.180449f}},
        {"ANSIE", {570, 600, 530, 440}, {0.485420f, 0.363586f, 0.658713f, 1.180331f}},
        {"ANSII", {570, 620, 530, 430}, {0.485420f, 0.316856f, 0.655036f, 1.294825f}},
        {"ANSIT", {570, 600, 530, 460}, {0.485420f, 0.363586f, 0.658712f, 1.049908f}},
        {"SPI", {570, 620, 540, 430}, {0.485420f, 0.317920f, 0.649519f, 1.269575f}},
    };
    for (const auto& [standard, peakNm, risingDensity] : cases) {
        const DensityChannels channels(TextToDensityStandard(standard));
        for (const Channel channel : kChannels) {
            const std::string name = DensityFilterModeToText(channel);
            SCOPED_TRACE(standard + (" " + name));
            const auto conditions = Mode(name.c_str(), "Absolute", standard);
            // A flat 10% reflectance gives -log10(0.1) = 1 in every channel, whatever the shape of
            // its weights, as long as they are scaled by their sum.
            EXPECT_NEAR(GetDensity(Flat(0.1), conditions), 1, 2e-6f);
            EXPECT_NEAR(GetDensity(rising, conditions), risingDensity[IndexOf(channel)], 3e-6f);
            // The strict comparison keeps the shortest wavelength when several bands share the
            // highest weight.
            int peak = 0;
            for (int band = 0; band < kBandCount; ++band)
                peak = channels[channel][band] > channels[channel][peak] ? band : peak;
            EXPECT_EQ(BandWavelengthNm(peak), peakNm[IndexOf(channel)]);
        }
    }
    // With light in one band only, the density is the negative log of that band's share of the
    // weights: 8/37 at 610 nm gives about 0.665.
    const OVSpectrum line = Except(Flat(0), 610, 1);
    EXPECT_NEAR(GetDensity(line, Mode("Cyan")), -std::log10(8 / 37.0), 1e-6);
    EXPECT_NEAR(GetDensity(line, Mode("Cyan", "Absolute", "ANSIT")), -std::log10(0.272826), 1e-6);
}

TEST_F(Densities, AutomaticChoiceTakesTheDensestChannelUnlessGreyOrBlank)
{
    // Densities are listed as black, cyan, magenta, yellow. The two rows with cyan at 1 mark the
    // limit for grey: a spread of 0.3 between the colours still picks cyan, 0.29 falls back to
    // black. Magenta wins its tie with yellow, and readings below 0.01 or negative count as blank,
    // which also gives black.
    const std::pair<PerChannel, Channel> cases[] = {
        {{0.6f, 1.4f, 0.4f, 0.2f}, Channel::Cyan},
        {{0.1f, 0.05f, 0.1f, 1}, Channel::Yellow},
        {{0.8f, 0.1f, 1.2f, 1.2f}, Channel::Magenta},
        {{1.5f, 1.4f, 0.4f, 0.2f}, Channel::Black},
        {{0.8f, 1, 0.7f, 0.8f}, Channel::Cyan},
        {{0.8f, 1, 0.71f, 0.8f}, Channel::Black},
        {{0.005f, 0.009f, 0.002f, 0.001f}, Channel::Black},
        {{-0.5f, -0.2f, -0.1f, -0.1f}, Channel::Black},
    };
    for (const auto& [densities, channel] : cases)
        EXPECT_EQ(ChooseAutoChannel(DensityValues(densities)), channel) << testing::PrintToString(densities);

    for (const char* mode : {"Auto", "Max", "Undefined"})
        EXPECT_EQ(GetDensityFilterName(Ink(0.2, 1.3, 0.5), Mode(mode)), "Magenta");
    EXPECT_EQ(GetDensityFilterName(Ink(0.2, 1.3, 0.5), Mode("Yellow")), "Yellow");
}

TEST_F(Densities, EveryWhiteBaseButAbsoluteSubtractsThePaper)
{
    // The cyan region holds 1.2 of ink over 0.1 of paper, so it reads 1.3 absolute and 1.2 once
    // the paper is subtracted.
    const OVSpectrum patch = Ink(1.2, 0.4, 0.1, 0.1);
    for (const char* mode : {"Cyan", "Auto", "Max"}) {
        for (const char* whiteBase : {"Paper", "Automatic"}) {
            SCOPED_TRACE(testing::Message() << mode << " " << whiteBase);
            // Drops the white left by the previous round; otherwise the missing reference could be
            // seen only in the first one.
            ReplaceWhiteReference(nullptr);
            EXPECT_FAILS(GetDensity(patch, Mode(mode, whiteBase)), kTintraCode, "Missing WhiteReference");
            // A white that reflects nothing is present but has no usable density, so the error
            // changes from a missing reference to a failed calculation.
            SetWhiteReference(Flat(0));
            EXPECT_FAILS(GetDensity(patch, Mode(mode, whiteBase)), kTintraCode, kFailed);
            SetWhiteReference(Ink(0, 0, 0, 0.1));
            EXPECT_NEAR(GetDensity(patch, Mode(mode, whiteBase)), 1.2f, 1e-5f);
            EXPECT_NEAR(GetDensity(patch, Mode(mode)), 1.3f, 1e-5f);
        }
    }
}

TEST_F(Densities, SpectralPeakIsSoughtFrom410To700AndNearestTheMiddle)
{
    // Two equally deep dips compete in each row. 560 beats 500 but 500 beats 600, which puts the
    // middle above 530 and no higher than 550 nm. In the last two rows 400 and 710 lie outside the
    // range, so the other dip wins.
    const std::tuple<int, int, int> cases[] = {
        {500, 560, 560}, {500, 600, 500}, {400, 700, 700}, {410, 710, 410}};
    for (const auto& [firstNm, secondNm, peakNm] : cases) {
        const OVSpectrum dips = Except(Except(Flat(0.5), firstNm, 0.01f), secondNm, 0.01f);
        EXPECT_EQ(GetMaxSpectralDensity(dips, DensityBase::Absolute).wavelengthNm, peakNm);
    }
    // The zeros at 400 and 710 nm would have no finite density if the search reached them; the
    // result stays at the 1 of the flat 0.1.
    EXPECT_NEAR(GetDensity(Except(Except(Flat(0.1), 400, 0), 710, 0), Mode("Max")), 1, 1e-6f);
}

TEST_F(Densities, ImpossibleDensityNeverComesOutAsANumber)
{
    // At this level a black patch is not an error: the channels hold the marker values 11.99 for
    // black and 9.99 for cyan. GetDensity has to turn such markers into a failure.
    const auto marks = *CalculateDensities(Flat(0), kDin, DensityBase::Absolute);
    EXPECT_FLOAT_EQ(marks[Channel::Black], 11.99f);
    EXPECT_FLOAT_EQ(marks[Channel::Cyan], 9.99f);

    SetWhiteReference(Flat(0.8));
    // Slope and offset move the markers, 9.99 to 1.1 * 9.99 + 0.1 = 11.089, so a marker has to be
    // recognised even when a calibration is in force.
    SetDensityCalibration({}, {{1.1f, 1.1f, 1.1f, 1.1f}, {0.1f, 0.1f, 0.1f, 0.1f}});
    for (const char* mode : {"Black", "Cyan", "Auto", "Max"})
        for (const char* whiteBase : {"Absolute", "Paper"})
            for (const double value : {0.0, -0.1, double{kNaN}})
                EXPECT_FAILS(GetDensity(Flat(value), Mode(mode, whiteBase)), kTintraCode, kFailed)
                    << mode << " " << whiteBase << " " << value;

    // Only the channel that is blind fails, be it in the patch or in the paper.
    const OVSpectrum noRed = Except(Flat(0.8), 620, 0);
    // DINNB cyan reads 620 nm alone, so this patch is blind there while its yellow still equals
    // the paper and gives 0.
    EXPECT_NEAR(GetDensity(noRed, Mode("Yellow", "Paper", "DINNB")), 0, 1e-6f);
    SetWhiteReference(noRed);
    EXPECT_FAILS(GetDensity(Flat(0.5), Mode("Cyan", "Paper", "DINNB")), kTintraCode, kFailed);
}

TEST_F(Densities, UndefinedStandardIsRefusedWhereAStandardIsNeeded)
{
    // With a white in place, the dot gain call below cannot fail for want of one, so the refusal
    // must come from the standard.
    SetWhiteReference(Flat(1));
    const auto undefined = Mode("Cyan", "Absolute", "Undefined");
    const std::string refusal = "Unsupported Density standard type";
    EXPECT_FAILS(GetDensity(Flat(0.1), undefined), kTintraCode, refusal);
    EXPECT_FAILS(GetDensityCalibration(undefined), kTintraCode, refusal);
    EXPECT_FAILS(GetDotGain(Flat(0.5), Flat(0.1), undefined, 50), kTintraCode, refusal);
    // Max looks for the spectral peak and needs no filter weights, so it works without a standard.
    EXPECT_NEAR(GetDensity(Flat(0.1), Mode("Max", "Absolute", "Undefined")), 1, 1e-6f);
}

TEST_F(Densities, CalibrationGoesByTheSpectrumsFilterAndOffsetsOnlyAbsoluteValues)
{
    // Slopes come first, then offsets. Cyan density 1 becomes 1 * 2 + 0.5 = 2.5 in absolute mode
    // and 2 against paper, where the offset is left out.
    const DensityCalibration calibration = {{1, 2, 1, 1}, {0, 0.5f, 0, 0}};
    const OVSpectrum polarized(Flat(0.1).GetValues(), With({{kFilter, "Polarizer"}}));
    SetWhiteReference(Flat(1));
    SetDensityCalibration(polarized.GetConditions(), calibration);
    EXPECT_NEAR(GetDensity(polarized, Mode("Cyan")), 2.5f, 1e-5f);
    EXPECT_NEAR(GetDensity(polarized, Mode("Cyan", "Paper")), 2, 1e-5f);
    EXPECT_NEAR(GetDensity(polarized, Mode("Cyan", "Absolute", "SPI")), 1, 1e-5f);
    EXPECT_NEAR(GetDensity(Flat(0.1), Mode("Cyan")), 1, 1e-5f);
    // Uncalibrated, this grey would be taken as black; cyan is chosen because the automatic choice
    // sees the calibrated 2.5.
    EXPECT_EQ(GetDensityFilterName(polarized, Mode("Auto")), "Cyan");

    // An undefined filter or standard in a stored entry matches any value of that field. The first
    // entry therefore answers for ND0 with SPI, the second for UVCut with User, and neither fits
    // ND0 under the default standard, which gets the neutral calibration.
    SetDensityCalibration(With({{kFilter, "Undefined"}, {kDensityStandard, "SPI"}}), calibration);
    SetDensityCalibration(With({{kFilter, "UVCut"}, {kDensityStandard, "Undefined"}}), calibration);
    EXPECT_EQ(GetDensityCalibration(With({{kFilter, "ND0"}, {kDensityStandard, "SPI"}})), calibration);
    EXPECT_EQ(GetDensityCalibration(With({{kFilter, "UVCut"}, {kDensityStandard, "User"}})), calibration);
    EXPECT_EQ(GetDensityCalibration(With({{kFilter, "ND0"}})), DensityCalibration());
}

TEST_F(Densities, UserWeightsApplyAtOnce)
{
    const auto user = Mode("Magenta", "Absolute", "User");
    EXPECT_FAILS(GetDensity(Flat(0.1), user), kTintraCode, kFailed);

    std::vector<OVSpectrum> weights(4);
    // Index 2 is magenta. Its only weight sits at 700 nm, in the cyan region of Ink, so the
    // magenta filter reads 1.5 instead of 0.3.
    weights[2] = Except(Flat(0), 700, 1);
    SetUserDensityChannels(weights);
    EXPECT_NEAR(GetDensity(Ink(1.5, 0.3, 0.1), user), 1.5f, 1e-6f);
    // A list of the wrong length is refused and leaves the four stored weights as they were.
    EXPECT_FAILS(SetUserDensityChannels(std::vector<OVSpectrum>(3)), kTintraCode);
    EXPECT_TRUE(GetUserDensityChannels() == weights);

    ResetUserDensityChannels();
    // A density of 0 means the weighted sum is 1, so the reset weights add up to 36. User weights
    // are thus not scaled by their sum; if they were, this would read about 1.56.
    EXPECT_NEAR(GetDensity(Flat(1 / 36.0), user), 0, 1e-6f);
}

TEST_F(PrintControl, DotGainAndSlurRecoverTheCoverageAndLeaveTheCalibration)
{
    const OVSpectrum solid = Ink(1.4, 0.4, 0.2);
    const std::vector<OVSpectrum> tints = {Tint(solid, 0.50f), Tint(solid, 0.48f), Tint(solid, 0.52f)};
    // No white reference is set yet, so dot gain and slur fail. Slur from a single tint is 0 even
    // then, as there is nothing to compare it with.
    EXPECT_FAILS(GetDotGain(tints[0], solid, {}, 40), kTintraCode, "Calculation of dot gain failed");
    EXPECT_FAILS(GetSlur(tints, solid, Mode("Max")), kTintraCode, "Calculation of slur failed at Halftone 0");
    EXPECT_EQ(GetSlur(std::span(tints).first(1), solid, {}), 0);

    SetWhiteReference(Flat(1));
    // A slope of 2 would square the reflectances and turn the 50% tint into about 73%, a gain of
    // 33 instead of 10. The expected values hold only if the coverage is worked out from
    // uncalibrated densities.
    const DensityCalibration calibration = {{2, 2, 2, 2}, {}};
    SetDensityCalibration({}, calibration);
    for (const char* mode : {"Black", "Cyan", "Auto", "Max"}) {
        const auto conditions = With({{kDensityFilterMode, mode}, {kFilter, "Undefined"}});
        EXPECT_NEAR(GetDotGain(tints[0], solid, conditions, 40), 10, 1e-3f) << mode;
        // The coverages run from 48 to 52, yet slur is 6, so it is not simply their 4-point
        // spread.
        EXPECT_NEAR(GetSlur(tints, solid, conditions), 6, 1e-3f) << mode;
    }
    EXPECT_EQ(GetDensityCalibration({}), calibration);

    // A solid of density 0.004 is as good as blank, so the coverage is taken as 0 instead of
    // dividing by almost nothing, and the gain is 0 - 40.
    EXPECT_EQ(GetDotGain(tints[0], Ink(0.004, 0, 0), Mode("Cyan"), 40), -40);
    EXPECT_FAILS(GetDotGain(tints[0], solid, Mode("Undefined"), 40), kTintraCode,
                 "Unsupported Density filter mode");
    // Here the solid comes first, unlike in GetDotGain. The factor 2 takes square roots: (1 - 0.6)
    // / (1 - 0.2) = 0.5.
    EXPECT_NEAR(*ComputeToneValue(Flat(0.04), Flat(0.36), kDin, Channel::Cyan, 2), 0.5f, 1e-5f);
}

TEST_F(PrintControl, ContrastAndTrappingAreRatiosOfDensities)
{
    const double paper = 0.1;
    const OVSpectrum cyan = Ink(1.5, 0.4, 0.2, paper);
    const OVSpectrum magenta = Ink(0.2, 1.25, 0.6, paper);
    const OVSpectrum blue = Ink(1.7, 1.4, 0.7, paper);
    const OVSpectrum tint = Ink(0.9, 0.3, 0.1, paper);
    for (const Channel max : {Channel::Auto, Channel::Max}) {
        // Contrast is (solid - tint) / solid. With the paper included that is (1.6 - 1.0) / 1.6 =
        // 0.375; against paper, further down, (1.5 - 0.9) / 1.5 = 0.4. Until a white is set, the
        // paper-based contrast and trapping return an empty result.
        EXPECT_NEAR(*ComputePrintContrast(cyan, tint, kDin, DensityBase::Absolute, max), 0.375f, 1e-5f);
        EXPECT_FALSE(ComputePrintContrast(cyan, tint, kDin, DensityBase::Paper, max));
        EXPECT_FALSE(ComputeTrapping(cyan, magenta, blue, kDin, max));
    }

    const OVSpectrum white = Ink(0, 0, 0, paper);
    SetWhiteReference(white);
    for (const Channel channel : {Channel::Cyan, Channel::Max}) {
        EXPECT_NEAR(*ComputePrintContrast(cyan, tint, kDin, DensityBase::Paper, channel), 0.4f, 1e-5f);
        // A solid equal to the paper has density 0, and the contrast is then defined as 0 instead
        // of dividing by it.
        EXPECT_EQ(*ComputePrintContrast(white, tint, kDin, DensityBase::Paper, channel), 0);
    }
    for (const Channel channel : {Channel::Magenta, Channel::Max}) {
        // Trapping is (overprint - first ink) / second ink, in the second ink's channel and
        // without the paper: (1.4 - 0.4) / 1.25 = 0.8. A second ink of density 0 gives 1.
        EXPECT_NEAR(*ComputeTrapping(cyan, magenta, blue, kDin, channel), 0.8f, 1e-5f);
        EXPECT_EQ(*ComputeTrapping(cyan, white, blue, kDin, channel), 1);
    }
    EXPECT_FLOAT_EQ(ComputeTrapping(DensityValues({0, 0, 0.4f, 0}), DensityValues({0, 0, 1.25f, 0}),
                                    DensityValues({0, 0, 1.4f, 0}), Channel::Magenta),
                    0.8f);
}

TEST_F(PrintControl, GraynessAndHueErrorDoNotDependOnWhichInkIsWhich)
{
    // The values must start in ascending order, because next_permutation stops after the last
    // ordering; from here the loop reaches all six.
    std::array densities = {0.2, 0.6, 1.0};
    do {
        const OVSpectrum ink = Ink(densities[0], densities[1], densities[2]);
        // Grayness is lowest over highest, 0.2 / 1.0, and hue error is (middle - lowest) /
        // (highest - lowest), 0.4 / 0.8.
        EXPECT_NEAR(*ComputeGrayness(ink, kDin, DensityBase::Absolute, Calibrated::No), 0.2f, 1e-5f);
        EXPECT_NEAR(*ComputeHueError(ink, kDin, DensityBase::Absolute, Calibrated::No), 0.5f, 1e-5f);
    } while (std::ranges::next_permutation(densities).found);

    // Offsets of 1 raise the densities to 1.2, 1.6 and 2.0, so grayness becomes 1.2 / 2.0 = 0.6.
    SetDensityCalibration({}, {.offsets = {1, 1, 1, 1}});
    EXPECT_NEAR(*ComputeGrayness(Ink(0.2, 0.6, 1), kDin, DensityBase::Absolute, Calibrated::Yes), 0.6f,
                1e-5f);
    // An almost blank patch counts as fully grey, and equal densities give a hue error of 0, so
    // neither ratio divides by a vanishing number.
    EXPECT_EQ(*ComputeGrayness(Ink(0.001, 0.005, 0), kDin, DensityBase::Absolute, Calibrated::No), 1);
    EXPECT_EQ(*ComputeHueError(Flat(0.1), kDin, DensityBase::Absolute, Calibrated::No), 0);
}

TEST_F(PrintControl, PatchesOfAControlStripAreToldApart)
{
    const OVSpectrum black = Ink(1.8, 1.8, 1.8);
    const OVSpectrum cyan = Ink(1.5, 0.2, 0.05);
    const OVSpectrum yellow = Ink(0.02, 0.1, 1.3);
    const std::array<DensityValues, 4> solids = {
        DensityValues({1.8f, 0, 0, 0}), DensityValues({0, 1.5f, 0, 0}), DensityValues({0, 0, 1.4f, 0}),
        DensityValues({0, 0, 0, 1.3f})};
    DotGainRecords gains;
    EXPECT_FALSE(IdentifyPatch(solids, cyan, kDin, {}, gains));
    SetWhiteReference(Flat(1));

    // Tint classes run through the four channels for each step after the first: 1 to 4, 5 to 8, 9
    // to 12. Cyan at 62% matches the 50 step, class 6 with gain 12, while 53% still belongs to 25,
    // class 2 with gain 28. Solids are 16 plus the channel index, so cyan turns from tint to solid
    // between 94% and 95%. With all steps 0, even a 50% yellow counts as solid.
    const std::array<float, 4> usual = {0, 25, 50, 75};
    const struct {
        OVSpectrum patch;
        std::array<float, 4> steps;
        int patchClass;
        Channel channel;
        float gain = 0;
    } cases[] = {
        {black, usual, 16, Channel::Black},
        {Tint(black, 0.40f), usual, 1, Channel::Black, 15},
        {Tint(cyan, 0.95f), usual, 17, Channel::Cyan},
        {Tint(cyan, 0.94f), usual, 10, Channel::Cyan, 19},
        {Tint(cyan, 0.62f), usual, 6, Channel::Cyan, 12},
        {Tint(cyan, 0.53f), usual, 2, Channel::Cyan, 28},
        {Tint(cyan, 0.19f), usual, 0, Channel::Cyan},
        {Tint(yellow, 0.80f), {0, 75, 100, 25}, 4, Channel::Yellow, 5},
        {Tint(yellow, 0.10f), {0, 75, 100, 25}, 0, Channel::Yellow},
        {Tint(yellow, 0.50f), {}, 19, Channel::Yellow},
        {Ink(0.1, 1.3, 1.2), usual, 13, Channel::Undefined},
        {Ink(1.5, 0.4, 0.6), usual, 14, Channel::Undefined},
        {Ink(1.5, 1.4, 0.3), usual, 15, Channel::Undefined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patchClass);
        // The record is passed in and filled by the call, so a slot set by an earlier patch would
        // otherwise still be set here.
        gains = {};
        const PatchIdentity identity = IdentifyPatch(solids, c.patch, kDin, c.steps, gains).value();
        EXPECT_EQ(identity.patchClass, c.patchClass);
        EXPECT_EQ(identity.channel, c.channel);
        for (int tintClass = 1; tintClass <= 12; ++tintClass) {
            // Only the slot of the matched tint class may be written; solids, overprints and paper
            // leave all twelve unset.
            EXPECT_EQ(gains[tintClass - 1].set, tintClass == c.patchClass);
            EXPECT_NEAR(gains[tintClass - 1].percent, tintClass == c.patchClass ? c.gain : 0, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace Orvandel::Tintra::Internals
