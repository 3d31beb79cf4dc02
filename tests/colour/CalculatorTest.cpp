/*
 * Exercises the calculator that turns a spectrum into a colour or a density under conditions given
 * as text, and the helpers that correct and index rows of result spectra. A condition stays in
 * force until another replaces it, so the order of calls within a test matters. Refusals come at
 * two moments: a light that yields no usable table fails when it is set and leaves the old one in
 * place, whereas a value that names no table on purpose is accepted and fails at the calculation.
 * The tests of result rows depend on a correction switch that lives outside their fixture.
 */
#include "colour/ColorCalculator.h"
#include "colour/ColourSupport.h"
#include "colour/CorrectedSpectra.h"
#include "colour/TintraException.h"
#include "colour/values/AllowedValues.h"
#include "common/KWPASpectrumCorrection.h"
#include "common/Numeric.h"

namespace Orvandel::Tintra::Internals {
namespace {

using namespace ConditionKey;
using namespace DeviceDriver;
using namespace DeviceDriver::Generic::Calculation;
using namespace DeviceDriver::TOLM::SDK;

class Calculator : public FreshLibrary {
protected:
    auto ColorOf(const OVSpectrum& spectrum) { return calculator.GetColorVector(spectrum.GetValues()); }

    // GoogleTest builds the fixture anew for each test, so no condition carries over from one to
    // the next.
    ColorCalculator calculator;
};

TEST_F(Calculator, RefusesImplausibleSpectraAndColors)
{
    // 2 is still allowed and gives L = 116 * 2^(1/3) - 16 = 130.151.
    EXPECT_THAT(ColorOf(Flat(2)), Near({130.151f, 0, 0}, 0.001f));
    EXPECT_THAT(ColorOf(Flat(0)), Near({0, 0, 0}, 0.001f));
    EXPECT_FAILS(ColorOf(Except(Flat(1), 730, 2.0001f)), 17000, "spectral value out of tolerance");
    // The first bad band decides the message: here the negative value at 380 nm comes before the
    // NaNs, and in the next line the NaN comes before the threes.
    EXPECT_FAILS(ColorOf(Except(Flat(kNaN), 380, -0.001f)), 17000, "spectral value out of tolerance");
    EXPECT_FAILS(ColorOf(Except(Flat(3), 380, kNaN)), 17000, "NOT A NUMBER");
    EXPECT_FAILS(calculator.GetColorVector(std::vector<float>(2)), kTintraCode);

    calculator.SetCondition(kColorSpace, "CIEXYZ");
    // The limit on the first component holds for X too, although the message calls it L: 1.57 *
    // 95.047 = 149.22 passes and 1.58 * 95.047 = 150.17 does not.
    EXPECT_NEAR(ColorOf(Flat(1.57))[0], 149.22f, 0.01f);
    EXPECT_FAILS(ColorOf(Flat(1.58)), 17000, "L value out of tolerance");
}

TEST_F(Calculator, ConditionsWithoutATableAreRefusedWhereTheTableIsNeeded)
{
    const Spectrum grey = Flat(0.5).GetValues();
    calculator.SetCondition(kIllumination, "Userdefined");
    EXPECT_FAILS(calculator.GetColorVector(grey), kTintraCode, "Unsupported Illumination type");

    calculator.SetCondition(kDensityStandard, "Undefined");
    EXPECT_FAILS(calculator.GetDensity(grey), kTintraCode, "Unsupported Density standard type");
    EXPECT_FAILS(calculator.GetAllDensities(grey), kTintraCode, "Unsupported Density standard type");
    // A refused call must not leave another filter mode behind.
    EXPECT_EQ(calculator.GetCondition(kDensityFilterMode), "Auto");
}

// So the calculator refuses it when it is set.
TEST_F(Calculator, DaylightOfZeroKelvinGivesNoColorInAnySpace)
{
    for (const auto space : OVMeasureConditions::Initialisator::Instance().GetAllowedValues(kColorSpace)) {
        // GetVector refuses CMYK with an exception, so there is no result to compare with NaN.
        if (space == "CMYK")
            continue;
        const auto conditions = With({{kIllumination, "Dxx, Temperature:0"}, {kColorSpace, space}});
        EXPECT_TRUE(std::isnan(TintraCalculator::GetVector(Flat(0.2), conditions).GetTriple()[0])) << space;
    }
}

TEST_F(Calculator, LightsWithoutATableAreRefusedWhenSetAndTheOldOneStays)
{
    calculator.SetCondition(kIllumination, "A");
    // Below 1415 K the daylight formula gives power below zero: at 1414 K, 95.1 - 3.5 M1 + 0.5 M2 = -1.58 at
    // 580 nm, with M1 = 36.328 and M2 = 60.934.
    for (const std::string text : {"F0", "F13", "F256", "Foo", "F", "F40000", "Dxx, Temperature:0",
                                   "Dxx, Temperature:1", "Dxx, Temperature:1000", "Dxx, Temperature:1414"}) {
        // The lamp number is cut to eight bits. F256 becomes 0 and F40000 becomes 40000 - 156 *
        // 256 = 64, which have no table, while F268 below becomes 12 and is kept.
        EXPECT_FAILS(calculator.SetCondition(kIllumination, text), kTintraCode,
                     text + " is not a valid illuminationtype");
        EXPECT_EQ(calculator.GetCondition(kIllumination), "A") << text;
    }
    EXPECT_FAILS(calculator.SetCondition(kIllumination, "D60"), TestSupport::Failure::kStandardException);

    // Lights that are read as one with a table, and those that name none on purpose, are kept.
    const std::pair<const char*, const char*> kept[] = {
        {"F1", "F1"},
        {"F 12 tubes", "F12"},
        {"F268", "F12"},
        {"Dxx, Temperature:1415", "Dxx, Temperature:1415"},
        {"Dxx, Temperature:-1", "Dxx, Temperature:-1"},  // 65535 K
        {"Undefined", "Undefined"},
        {"Userdefined", "Userdefined"},
    };
    for (const auto& [text, reading] : kept) {
        calculator.SetCondition(kIllumination, text);
        EXPECT_EQ(calculator.GetCondition(kIllumination), reading);
    }
    calculator.SetCondition(kIllumination, "F12");
    EXPECT_THAT(ColorOf(Flat(1)), Near({100, 0, 0}, 0.001f));
}

// Every temperature that the text can hold. Where the daylight's power falls below zero, printed colours come
// out far beyond any that paper shows: this blue has an a* of -1240 at 1000 K, and of -290940 at 1 K.
TEST_F(Calculator, EveryDaylightTakenGivesColoursOfALight)
{
    const Spectrum red = Curve(0.05, -0.4, 1.2).GetValues();
    const Spectrum blue = Curve(0.6, -1.2, 0.65).GetValues();
    int refused = 0;
    // Negative numbers wrap into the upper half of the unsigned 16-bit range, -32768 to 32768 K
    // and -1 to 65535 K, so the loop covers all 65536 temperatures. The counter is an int because
    // an int16_t could not pass INT16_MAX to end the loop.
    for (int kelvin = INT16_MIN; kelvin <= INT16_MAX; ++kelvin) {
        const std::string text = "Dxx, Temperature:" + std::to_string(kelvin);
        try {
            calculator.SetCondition(kIllumination, text);
        } catch (const TintraException&) {
            ++refused;
            // The calculator still holds the light of an earlier pass here, so a calculation would
            // test nothing new.
            continue;
        }
        for (const Spectrum& patch : {red, blue}) {
            const auto [l, a, b] = calculator.GetColorVector(patch);
            ASSERT_TRUE(IsWithin(l, 0.0f, 100.0f) && std::abs(a) < 150.0f && std::abs(b) < 150.0f)
                << text << ": " << l << " " << a << " " << b;
        }
    }
    EXPECT_EQ(refused, 1415);  // 0 to 1414 K
}

TEST_F(Calculator, DensitiesComeInCmykOrderAndLeaveTheFilterMode)
{
    // Density is -log10 of the reflectance: 0.1 at 530 nm gives magenta 1, 0.01 at 430 nm gives
    // yellow 2, and the untouched 1 gives cyan 0.
    const Spectrum orange = Except(Except(Flat(1), 530, 0.1f), 430, 0.01f).GetValues();
    calculator.SetCondition(kDensityStandard, "DINNB");
    const std::tuple<const char*, float, const char*> modes[] = {
        {"Auto", 2, "Yellow"}, {"Max", 2, "Max"}, {"Magenta", 1, "Magenta"}};
    for (const auto& [mode, density, filter] : modes) {
        calculator.SetCondition(kDensityFilterMode, mode);
        const DensitiesResult all = calculator.GetAllDensities(orange);
        EXPECT_THAT(all.densities, Near({0, 1, 2, 0.02556f}, 1e-5f));
        EXPECT_EQ(GetDensityFilterIndex(all.filter), 2u);
        // A reflectance of 0 has no logarithm. The mode is checked after this call, so the check
        // also covers what a failure leaves behind.
        EXPECT_FAILS(calculator.GetAllDensities(Except(Flat(1), 430, 0).GetValues()), kTintraCode);

        EXPECT_EQ(calculator.GetCondition(kDensityFilterMode), mode);
        // Auto and Max both give the largest density, but Auto names the filter it has chosen and
        // Max names itself.
        EXPECT_NEAR(calculator.GetDensity(orange).density, density, 1e-6f);
        EXPECT_EQ(calculator.GetDensity(orange).filter, filter);
    }
    EXPECT_EQ(GetDensityFilterIndex("Black"), 3u);
    // Upper and lower case matter, and a name that is not matched gives 4, one past the last
    // index.
    EXPECT_EQ(GetDensityFilterIndex("cyan"), 4u);
}

TEST_F(Calculator, PaperBaseNeedsASubstrate)
{
    const Spectrum grey = Flat(0.08).GetValues();
    EXPECT_EQ(calculator.GetCondition(kWhiteBase), "Absolute");
    calculator.SetCondition(kWhiteBase, "Paper");
    EXPECT_FAILS(calculator.GetDensity(grey), 32000, "no substrate set");
    EXPECT_FAILS(calculator.GetColorVector(grey), kTintraCode, "TintraCalculator");

    calculator.SetSubstrate(Flat(0.8).GetValues());
    EXPECT_NEAR(ColorOf(Flat(0.8))[0], 100, 0.001f);
    TintraCalculator::SetWhiteReference(Flat(0.5));
    // Density is taken against the calculator's own substrate, -log10(0.08 / 0.8) = 1. Against the
    // reference of 0.5 just set it would be 0.80.
    EXPECT_NEAR(calculator.GetDensity(grey).density, 1, 1e-5f);
}

class ResultRows : public testing::Test {
protected:
    // Runs even when a test ends early. Left on, the switch would correct the spectra of the tests
    // that follow.
    ~ResultRows() override { SetKwpaSwitch(false); }
};

TEST_F(ResultRows, SpectraAreCorrectedWhileTheSwitchIsOnAndClampedAfterwards)
{
    const std::vector<SpectralData> records = {MakeSpectralData(Flat(0.3).GetValues()),
                                               MakeSpectralData(Except(Flat(0.3), 500, -5).GetValues())};
    EXPECT_THAT(CorrectedSpectra(records).GetSpectra().at(1),
                testing::ElementsAreArray(Except(Flat(0.3), 500, 0).GetValues()));

    SetKwpaSwitch(true);
    SpectralData corrected = records[1];
    // The order matters: the -5 enters the correction as it is, and what is below zero afterwards
    // becomes 0. Clamping first would feed the correction another spectrum.
    KWPASpectrumCorrection("", true).Apply(corrected);
    for (float& value : corrected.CurrentSpectrum())
        value = std::max(value, 0.0f);
    EXPECT_EQ(CorrectedSpectra(records).GetSpectra().at(1), corrected.GetCurrentSpectrum());

    const std::vector<SpectralData> positions = {MakeSpectralData(std::array{-1.5f, 2.0f})};
    // A record of two values is passed on unclamped here, -1.5 included, while CorrectedSpectra
    // refuses it.
    EXPECT_EQ(CurrentSpectra(positions), (RowSpectra{{-1.5f, 2.0f}}));
    EXPECT_FAILS(CorrectedSpectra{positions}, -1);
    EXPECT_FAILS(CorrectedSpectra{std::vector<SpectralData>(1)}, TestSupport::Failure::kStandardException,
                 "Data not valid");
}

TEST_F(ResultRows, IndexBeyondTheEndIsNamed)
{
    const std::vector<RowSpectra> rows = {{}, {{1}, {2}}};
    EXPECT_EQ(GetRowSpectrum(GetResultRow(rows, 1), 1), std::vector<float>{2});
    EXPECT_FAILS(GetResultRow(rows, 2), 30000, "index 2 out of range");
    // Row 0 is empty, so even its index 0 lies beyond the end.
    EXPECT_FAILS(GetRowSpectrum(rows[0], 0), 30000, "index 0 out of range");
}

}  // namespace
}  // namespace Orvandel::Tintra::Internals
