// The result lists and their getters, on small measured sheets.
#include "DeviceDriver/TOLM/SDK/Context.h"
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"
#include "support/library/Library.h"
#include "virtual-instrument/Truth.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;

// Solid cyan, magenta, yellow and black, in the order of the four densities.
PrintedChart Solids()
{
    // The column picks the ink: 0 to 3 give one full ink each, and further columns stay bare
    // paper. Both rows are alike.
    return PrintChart({.rows = 2, .colourAt = [](int, int column) {
                           return Cmyk{.cyan = column == 0 ? 1.0 : 0.0,
                                       .magenta = column == 1 ? 1.0 : 0.0,
                                       .yellow = column == 2 ? 1.0 : 0.0,
                                       .black = column == 3 ? 1.0 : 0.0};
                       }});
}

// The error of reading a spectrum.
Failure Reading(const std::string& condition, std::uint32_t row, std::uint32_t index)
{
    // Leaves the condition chosen, so later calls that do not set one use it. The return code is
    // dropped because the last error says more, and it is kNoError after a successful reading.
    float spectrum[VORA_SPECTRUM_SIZE];
    SetOption("IlluminationCondition", condition);
    VORA_GetSpectrum(spectrum, row, index);
    return LastError();
}

testing::Matcher<const Failure&> IsOutOfRange(const std::string& index)
{
    return Is(30000, "index " + index + " out of range");
}

TEST(Results, FailedGetterMarksExactlyItsBuffer)
{
    using Getter = std::int32_t (*)(float*, std::uint32_t, std::uint32_t);
    // Gives VORA_GetDensities the same signature as the other getters. It also checks that a
    // failed call leaves the caller's filter alone, here at 99.
    const Getter getDensities = [](float* output, std::uint32_t row, std::uint32_t index) {
        std::uint32_t filter = 99;
        const std::int32_t code = VORA_GetDensities(output, &filter, row, index);
        EXPECT_EQ(filter, 99u);
        return code;
    };
    const struct {
        Getter getter;
        std::size_t count;
        int returnCode = 3;
    } cases[] = {{VORA_GetSpectrum, 36},   {VORA_GetSpectralDensity, 36},
                 {VORA_GetTriStimulus, 3}, {VORA_GetDensity, 1},
                 {getDensities, 4},        {VORA_GetPosition, 2, 10}};
    const Library library;
    // Chosen so that the calls fail for want of a chart; without a condition the spectrum would
    // fail with another code, 8.
    SetOption("IlluminationCondition", "M2");
    for (const auto& [getter, count, returnCode] : cases) {
        // One float more than the getter may fill. That last one must keep its 5, then it is
        // removed and all the others must hold the mark -1000, which catches a getter that writes
        // too little as well as one that writes too much.
        std::vector<float> buffer(count + 1, 5.0f);
        EXPECT_EQ(getter(buffer.data(), 0, 0), returnCode);
        EXPECT_EQ(buffer.back(), 5.0f);
        buffer.pop_back();
        EXPECT_THAT(buffer, Each(-1000.0f));
    }
}

TEST(Results, ReadingOutsideTheChartFails)
{
    Library library;
    ASSERT_TRUE(library.Measure(PrintChart({.rows = 2, .columns = 12})));

    float spectrum[VORA_SPECTRUM_SIZE];
    // Has to come first, because every call of Reading below chooses a condition.
    EXPECT_EQ(VORA_GetSpectrum(spectrum, 0, 0), 8) << "no condition has been chosen";
    // The last patch of a chart with 2 rows and 12 columns, so the next two readings go just past
    // its ends.
    EXPECT_THAT(Reading("M2", 1, 11), Is(kNoError));
    // Both indexes are too large and the row is the one reported. In the next reading the row is
    // good, and the message names the column, 12.
    EXPECT_THAT(Reading("M2", 2, 12), IsOutOfRange("2"));
    EXPECT_THAT(Reading("M2", 1, 12), IsOutOfRange("12"));
    EXPECT_THAT(Reading("M2", 0, 0xFFFFFFFF), IsOutOfRange("4294967295"));
    // Row 1 exists under M2, but this measurement filled no rows for M0 or M1, so the same index
    // is out of range there.
    EXPECT_THAT(Reading("M0", 1, 5), IsOutOfRange("1"));
    EXPECT_THAT(Reading("M1", 1, 5), IsOutOfRange("1"));
    EXPECT_EQ(VORA_SetOption("IlluminationCondition", "M3"), VORA_ERROR_ARGUMENT) << "no such condition";
    EXPECT_THAT(LastError(), Is(12000, "Unknown illumination mode/condition M3"));
    EXPECT_EQ(VORA_GetNumberOfSamples(0), 0);
    EXPECT_THAT(LastError(), Is(12000, "Unknown measure mode"));
    SetOption("ChartType", "50");
    EXPECT_EQ(VORA_GetNumberOfSamples(0), 0);
    EXPECT_THAT(LastError(), IsOutOfRange("0")) << "only an edge-to-edge chart has positions";
    SetOption("ChartType", "0");

    // A pre-scan that is refused out of order starts no chart; one that finds no sheet does.
    EXPECT_EQ(VORA_IsChartInserted(), VORA_NO_CHART);
    EXPECT_NE(VORA_TriggerPreScan(), 0);
    EXPECT_THAT(Reading("M2", 0, 0), IsOutOfRange("0")) << "the old chart must not pass for the new one";
}

TEST(Results, ColoursAndDensitiesOfAGreyFollowFromItsReflectance)
{
    Library library;
    PrintedChart chart = PrintChart({.rows = 2});
    chart.sheet.AddRectangle(chart.Patch(1, 4), 6.0, 6.0, chart.sheet.AddInk(NeutralInk(0.25)));
    ASSERT_TRUE(library.Measure(chart));
    SetOption("IlluminationCondition", "M2");
    library->Unplug();  // reading results needs no instrument

    std::array<float, 3> colour{};
    EXPECT_EQ(VORA_GetTriStimulus(colour.data(), 1, 4), 0);
    // Lightness of a reflectance of 0.25 is 116 times the cube root of 0.25, less 16: 116 x
    // 0.62996 - 16 = 57.08. A neutral ink has no colour, so the other two values are zero.
    EXPECT_THAT(colour, ElementsAre(FloatNear(57.08f, 0.2f), FloatNear(0, 0.2f), FloatNear(0, 0.2f)));

    // A quarter of the white of illuminant A.
    SetOption("ColorSpaceDescription.Type", "CIEXYZ");
    SetOption("Colorimetric.Illumination", "A");
    EXPECT_EQ(VORA_GetTriStimulus(colour.data(), 1, 4), 0);
    // The white of illuminant A is about 109.85, 100 and 35.58; a quarter of it gives these three
    // numbers.
    EXPECT_THAT(colour, ElementsAre(FloatNear(27.46f, 0.2f), FloatNear(25, 0.2f), FloatNear(8.90f, 0.2f)));

    std::array<float, 36> spectral{};
    std::array<float, 4> densities{};
    float density = 0;
    EXPECT_EQ(VORA_GetSpectralDensity(spectral.data(), 1, 4), 0);
    // The filter may be left out by passing null.
    EXPECT_EQ(VORA_GetDensities(densities.data(), nullptr, 1, 4), 0);
    EXPECT_EQ(VORA_GetDensity(&density, 1, 4), 0);
    // A density is the negative decimal logarithm of the reflectance, and -log10(0.25) = 0.602.
    // The grey reflects all bands alike, so every filter and every band gives the same number.
    EXPECT_THAT(spectral, Each(FloatNear(0.602f, 0.02f)));
    EXPECT_THAT(densities, Each(FloatNear(0.602f, 0.005f)));
    EXPECT_NEAR(density, 0.602, 0.005);

    SetOption("Colorimetric.WhiteBase", "Paper");
    // With paper as the white base this density fails with code 4, and its one float is marked
    // like the buffer of any failed getter.
    EXPECT_EQ(VORA_GetDensity(&density, 1, 4), 4);
    EXPECT_EQ(density, -1000.0f);
}

TEST(Results, NoiseBelowZeroReadsAsZeroAndHasNoDensity)
{
    Library library;
    PrintedChart chart = PrintChart({.rows = 2});
    chart.sheet.AddRectangle(chart.Patch(0, 5), 18.0, 12.0, chart.sheet.AddInk(NeutralInk(0.0)));
    ASSERT_TRUE(library.Measure(chart));

    const Bands spectrum = ReadSpectrum(0, 5);
    std::array<float, 36> densities{};
    ASSERT_EQ(VORA_GetSpectralDensity(densities.data(), 0, 5), 0);
    // Makes sure that the case really occurs: without a band that reads exactly zero, the loop
    // below would test nothing but ordinary logarithms.
    ASSERT_THAT(spectrum, testing::Contains(0.0));
    // Zero has no logarithm, so a band that reads 0 must give -1. A real density of -1 would need
    // a reflectance of 10, so the two are hard to confuse.
    for (std::size_t band = 0; band < spectrum.size(); ++band)
        EXPECT_NEAR(densities[band], spectrum[band] == 0 ? -1 : -std::log10(spectrum[band]), 1e-6) << band;
}

TEST(Results, AutomaticDensityFilterIsRemembered)
{
    Library library;
    ASSERT_TRUE(library.Measure(Solids()));
    SetOption("IlluminationCondition", "M2");
    std::array<float, 4> densities{};
    float density = 0;
    std::uint32_t filter = 99;

    // Before the first density there is none to name; the filter mode is read as that name.
    EXPECT_EQ(GetOption("LastAutoDensityFilter"), "");
    EXPECT_THAT(LastError(), Is(12000, "Unknown argument LastAutoDensityFilter"));
    EXPECT_EQ(GetOption("Colorimetric.DensityFilterMode"), "");
    EXPECT_THAT(LastError(), Is(kNoError));

    const char* const names[] = {"Cyan", "Magenta", "Yellow", "Black"};
    // Each solid is densest under its own filter, so the filter's number equals the column. The
    // single density must then be exactly the one of that filter among the four.
    for (std::uint32_t ink = 0; ink < 4; ++ink) {
        VORA_GetDensities(densities.data(), &filter, 0, ink);
        EXPECT_EQ(filter, ink);
        EXPECT_EQ(GetOption("LastAutoDensityFilter"), names[ink]);
        VORA_GetDensity(&density, 0, ink);
        EXPECT_EQ(density, densities[ink]);
    }
    // The loop ended with Black, so reading Magenta here shows that the single density alone also
    // updates the remembered filter.
    VORA_GetDensity(&density, 0, 1);
    EXPECT_EQ(GetOption("Colorimetric.DensityFilterMode"), "Magenta");

    SetOption("Colorimetric.DensityFilterMode", "Cyan");
    VORA_GetDensities(densities.data(), &filter, 0, 2);
    // The four densities still name the strongest filter, 2 for the yellow patch, although the
    // mode is fixed to Cyan. They do not touch the remembered name, which stays Magenta from the
    // single density before.
    EXPECT_EQ(filter, 2u);
    EXPECT_EQ(GetOption("LastAutoDensityFilter"), "Magenta");
    VORA_GetDensity(&density, 0, 2);
    // With a fixed filter the patch's own colour no longer counts: the yellow solid is read
    // through Cyan, the first of the four. Such a density also replaces the remembered name with
    // "not set".
    EXPECT_EQ(density, densities[0]);
    EXPECT_EQ(GetOption("LastAutoDensityFilter"), "not set");
}

// A setting that is accepted but names nothing fails only the values that need it.
TEST(Results, UndefinedSettingsFailOnlyTheValuesThatNeedThem)
{
    // The two flags say which getter must still succeed under the setting. Illumination, observer
    // and colour space matter to the colour; density standard and white base matter to the
    // density.
    const struct {
        const char* key;
        const char* value;
        bool colour;
        bool density;
    } cases[] = {
        {"Colorimetric.Illumination", "Undefined", false, true},
        {"Colorimetric.Illumination", "Userdefined", false, true},
        {"Colorimetric.Observer", "Undefined", false, true},
        {"ColorSpaceDescription.Type", "Undefined", false, true},
        {"ColorSpaceDescription.Type", "CMYK", false, true},
        {"Colorimetric.DensityStandard", "Undefined", true, false},
        {"Colorimetric.DensityStandard", "User", true, false},
        {"Colorimetric.WhiteBase", "Undefined", true, false},
        {"Colorimetric.DensityFilterMode", "Undefined", true, true},
    };
    Library library;
    ASSERT_TRUE(library.Measure(Solids()));
    SetOption("IlluminationCondition", "M2");
    std::array<float, 3> absolute{};
    float autoDensity = 0;
    // Reference values under the settings in force at the start. Where a getter is expected to
    // succeed, its result must equal these exactly, so the setting has no influence on it.
    ASSERT_EQ(VORA_GetTriStimulus(absolute.data(), 0, 1), 0);
    ASSERT_EQ(VORA_GetDensity(&autoDensity, 0, 1), 0);

    for (const auto& [key, value, colour, density] : cases) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        // The filter mode is read as the name of a filter and not as the mode that was set, so
        // what is written back may differ from it. Its row stands last, and the mode is set again
        // after the loop.
        const std::string before = GetOption(key);
        SetOption(key, value);
        std::array<float, 3> found{};
        float foundDensity = 0;
        EXPECT_EQ(VORA_GetTriStimulus(found.data(), 0, 1), colour ? VORA_OK : VORA_ERROR_ARGUMENT);
        if (colour) {
            EXPECT_EQ(found, absolute);
        }
        EXPECT_EQ(VORA_GetDensity(&foundDensity, 0, 1), density ? VORA_OK : VORA_ERROR_ARGUMENT);
        if (density) {
            EXPECT_EQ(foundDensity, autoDensity);
        }
        SetOption(key, before);
    }
    // The mode that names no filter chooses as "Auto" does, but is not "Auto".
    SetOption("Colorimetric.DensityFilterMode", "Undefined");
    // The remembered name changes with a density and not with the setting, so one has to be read
    // first.
    VORA_GetDensity(&autoDensity, 0, 1);
    EXPECT_EQ(GetOption("LastAutoDensityFilter"), "not set");
}

TEST(Results, RowsKeepTheirNumbersWhenTheUvCycleStartsInMidChart)
{
    Library library;
    const PrintedChart chart = PrintChart({.rows = 4});
    ASSERT_TRUE(library.PreScan(chart));
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
    // One trigger has measured rows 0 and 1 of the four, so the flow changes while the chart is
    // half done.
    EXPECT_THAT(Reading("M2", 2, 0), IsOutOfRange("2"));

    SetOption("MeasurementFlow", "1");
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
    for (const char* condition : {"M0", "M1"}) {
        // Rows 0 and 1 were measured without the UV cycle and stay missing under M0 and M1. Row 3
        // must still be found as 3, and not move up to fill the gap.
        EXPECT_THAT(Reading(condition, 1, 7), Is(30000));
        EXPECT_THAT(ReadSpectrum(3, 7, condition), IsSpectrum(chart.PatchSpectrum(3, 7), 0.02));
    }
}

TEST(Results, EachConditionHasItsListAndCollectingAsksTheInstrumentNothing)
{
    Library library;
    const PrintedChart chart =
        PrintChart({.rows = 4, .paper = BrightenedPaper(), .colourAt = [](int, int) { return Cmyk{}; }});
    SetOption("MeasurementFlow", "1");
    ASSERT_TRUE(library.PreScan(chart));

    // Were the instrument asked whether it is still there, a "no" could silently cost these rows.
    library->ClearTranscript();
    ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(0)));
    EXPECT_THAT(library->Commands(), testing::Not(testing::Contains("I")));

    constexpr int kGlowBand = 6;  // 440 nm
    const Ink& paper = chart.PatchInk(1, 3);
    EXPECT_NEAR(ReadSpectrum(1, 3, "M2")[kGlowBand], TrueSpectrum(paper)[kGlowBand], 0.01);
    EXPECT_NEAR(ReadSpectrum(1, 3, "M0")[kGlowBand], TrueSpectrumM0(paper)[kGlowBand], 0.01);
    EXPECT_NEAR(ReadSpectrum(1, 3, "M1")[kGlowBand], TrueSpectrumM1(paper)[kGlowBand], 0.01);

    // The pre-scan of the next chart, here of the same sheet, leaves no row under any condition.
    ASSERT_TRUE(Succeeds(VORA_TriggerPreScan()));
    for (const char* condition : {"M2", "M0", "M1"})
        EXPECT_THAT(Reading(condition, 0, 0), IsOutOfRange("0")) << condition;
}

TEST(Results, PositionsBypassTheCorrectionAndEndWithTheirChart)
{
    Library library({.options = Option::kFullUv});  // with the KWPA correction
    // The first chart is the larger one, with a count of 3 against 1, so samples left over from it
    // would show after the second.
    const EdgeToEdgeChart first = PrintEdgeToEdgeChart({}, {.count = 3});
    const EdgeToEdgeChart second = PrintEdgeToEdgeChart({}, {.count = 1});
    ASSERT_TRUE(library.Measure(first.chart));
    EXPECT_GT(VORA_GetNumberOfSamples(4), 0);
    ASSERT_TRUE(library.Measure(second.chart));

    // Both modes answer 0 here, and the last error tells them apart: mode 1 exists without
    // samples, while mode 4 is gone together with the first chart.
    EXPECT_EQ(VORA_GetNumberOfSamples(1), 0);
    EXPECT_THAT(LastError(), Is(kNoError));
    EXPECT_EQ(VORA_GetNumberOfSamples(4), 0);
    EXPECT_THAT(LastError(), IsOutOfRange("4"));

    const int count = VORA_GetNumberOfSamples(2);
    std::vector<float> along;
    float position[VORA_POSITION_SIZE];
    // The size is the index of the next sample, so the loop stops at the first one that cannot be
    // read. The comparison below then ties that end to the number announced.
    while (VORA_GetPosition(position, 2, along.size()) == 0)
        along.push_back(position[0]);
    // Ends the test on an empty list, which would otherwise count as sorted.
    ASSERT_GT(count, 0);
    EXPECT_EQ(std::ssize(along), count);
    EXPECT_TRUE(std::ranges::is_sorted(along));
}

TEST(Results, StripReplacesTheOneBefore)
{
    Library library;
    // Going from 24 to 10 and back means that every strip follows another one. Row 5 must be out
    // of range each time: if rows were added instead of replaced, it would soon exist.
    for (const int type : {24, 10, 24}) {
        const ControlStrip strip = PrintControlStrip(type);
        Define(strip.definition);
        ASSERT_TRUE(library.Feed(strip.sheet));
        ASSERT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
        EXPECT_THAT(ReadSpectrum(0, 0), IsSpectrum(TrueSpectrum(strip.fields[0].ink)));
        EXPECT_THAT(Reading("M2", 5, 0), IsOutOfRange("5"));
    }

    // A strip that matches nothing replaces nothing.
    const ControlStrip kept = PrintControlStrip(24);
    ASSERT_TRUE(library.Feed(BlankControlStrip(24).sheet));
    EXPECT_EQ(VORA_TriggerMeasurement(1), VORA_ERROR_CHART);
    EXPECT_THAT(ReadSpectrum(0, 0), IsSpectrum(TrueSpectrum(kept.fields[0].ink)));
}

TEST(BinaryData, IsNotReadPastItsEnd)
{
    const Library library;
    auto& proxy = Orvandel::DeviceDriver::TOLM::SDK::GetProxy();
    proxy.SetBinaryData(7, std::vector<std::uint8_t>{1, 2, 3});

    std::vector<std::uint8_t> bytes(4, 9);
    // Four bytes are wanted and three are stored, so the call fails as a whole. An identifier that
    // holds nothing fails with a code of its own.
    EXPECT_FAILS(proxy.GetBinaryData(7, bytes), 12000);
    EXPECT_FAILS(proxy.GetBinaryData(8, bytes), 22003);
    // Asking for fewer bytes than are stored is allowed and copies just the beginning. The two
    // nines left at the end show that neither this call nor the failed ones wrote there.
    proxy.GetBinaryData(7, std::span(bytes).first(2));
    EXPECT_THAT(bytes, ElementsAre(1, 2, 9, 9));
}

}  // namespace
