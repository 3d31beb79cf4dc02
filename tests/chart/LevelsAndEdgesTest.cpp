/*
 * Checks how black, threshold and white levels are derived from reflectance values, and how an
 * edge is then placed between two neighbouring samples or diodes. Most tests paint a record from a
 * function of sample and diode, pass it to the level detector or the edge search, and compare the
 * result with values worked out by hand. Where the trace is read as well, the logging level is
 * raised before the call that writes it.
 */
#include "ChartFixture.h"

#include "chart/FeinSuche.h"
#include "chart/LevelDetector.h"

#include <cmath>

namespace ChartTests {
namespace {

using Orvandel::IsWithin;
using testing::FloatNear;
using testing::Optional;

class Levels : public ChartFixture {
protected:
    const LevelDetector& detector = LevelDetector::GetInstance();
    PrescanZeile step;
};

TEST_F(Levels, RetriesGoUpAndDownInTurn)
{
    // From attempt 1 on, odd attempts raise the levels and even ones lower them, by growing
    // powers. Small steps multiply and divide by 1.04: attempt 5 uses 1.04 cubed, attempt 6 its
    // reciprocal. Strong steps go down by powers of 0.74, not by 1 / 1.14. Attempt 7 is back at
    // the defaults.
    const float small[] = {1, 1.04f, 0.9615385f, 1.0816f, 0.9245562f, 1.124864f, 0.8889964f, 1};
    const float strong[] = {1, 1.14f, 0.74f, 1.2996f, 0.5476f, 1.481544f, 0.405224f, 1};
    const auto defaultsTimes = [](float factor) {
        return LevelsAre(0.3f * factor, 0.5f * factor, 0.75f * factor);
    };
    for (int attempt = 0; attempt <= 7; ++attempt) {
        EXPECT_THAT(detector.NextLevels({}, attempt, LevelSteps::Small), defaultsTimes(small[attempt]));
        EXPECT_THAT(detector.NextLevels({}, attempt, LevelSteps::Strong), defaultsTimes(strong[attempt]));
    }
}

TEST_F(Levels, MixIsAWeightedMean)
{
    // Black is (0.3 * 1 + 0.6 * 2) / 3 = 0.5, with the defaults as the first triple. Weights of 1
    // and -1 add up to zero and cannot be divided by.
    EXPECT_THAT(detector.MixLevels({}, 1, {0.6f, 0.7f, 0.9f}, 2), LevelsAre(0.5f, 0.633333f, 0.85f));
    EXPECT_FAILS(detector.MixLevels({}, 1, {}, -1), 11000, "Unable to divide (division by zero)");
}

TEST_F(Levels, ScanAcrossTheBarGivesPaperAndInk)
{
    // Exactly the brightest third of the first third is at 0.95.
    const auto analyze = [&](int barLength, float ink) {
        Paint(step, 300, [&](int sample, int) {
            return IsWithin(sample, 150, 149 + barLength) ? ink : sample < 33 ? 0.95f : 0.9f;
        });
        return detector.AnalyzeVerticalScan(step, 7.5f);
    };
    // Six dark samples make a bar, five do not. White stays at 0.95 only if no more than the 33
    // brightest of the first 100 samples are averaged; the threshold is half-way to the ink.
    EXPECT_THAT(analyze(6, 0.05f), LevelsAre(0.05f, 0.5f, 0.95f));
    EXPECT_FAILS(analyze(5, 0.05f), 24000, "bar not found");

    Paint(step, 300, [](int sample, int) { return sample < 96 ? 0.09f : kPaper; });
    EXPECT_FAILS(detector.AnalyzeVerticalScan(step, 7.5f), 24000, "no light");
    Paint(step, 300, [](int sample, int) { return sample > 200 ? 0.809f : kPaper; });
    EXPECT_FAILS(detector.AnalyzeVerticalScan(step, 7.5f), 24000, "no black values found");
}

TEST_F(Levels, WindowIsMovedAndNarrowedIntoTheRecord)
{
    SetLoggingLevel(2);
    Paint(step, 10, [](int, int diode) { return diode == 82 ? 0.1f : diode == 81 ? 0.02f : kPaper; });
    // Twenty diodes from 90 would run past diode 101, so the window is moved to start at 82 and
    // misses the darker diode 81. The levels lie at a quarter, a half and three quarters of the
    // way from black 0.1 to white 0.9.
    EXPECT_THAT(detector.DetectLevels(step, {8, 5, 90, 20}, 50, 5), LevelsAre(0.3f, 0.5f, 0.7f));
    // Narrowed to all 10 samples and 102 diodes, the window holds 1000 paper values and 20 darker
    // ones. Black comes from the 10 darkest, those of diode 81: 0.02 + 0.88 / 4 = 0.24.
    EXPECT_THAT(detector.DetectLevels(step, {-3, 500, 40, 500}, 1000, 10), LevelsAre(0.24f, 0.46f, 0.68f));
    EXPECT_EQ(LogText("Trace.txt"), "");

    Paint(step, 10, [](int, int) { return 0.5f; });
    // Neither level is found in an even grey, so black 0.3 and white 0.75 stand in: 0.3 + 0.45 / 4
    // = 0.4125.
    EXPECT_THAT(detector.DetectLevels(step, {0, 5, 0, 20}, 50, 5), LevelsAre(0.4125f, 0.525f, 0.6375f));
    EXPECT_EQ(LogText("Trace.txt"),
              "\nno white level detected (level = 0.5)\nno black level detected (level = 0.5)");
}

TEST_F(Levels, CornersThatDisagreeGiveTheDefaults)
{
    const auto detect = [&](float rightInk, float rightPaper) {
        Paint(step, 200, [&](int sample, int diode) {
            const bool isBar = IsWithin(sample, 40, 160) && IsWithin(diode, 35, 65);
            return sample < 100 ? (isBar ? 0.0f : 0.8f) : (isBar ? rightInk : rightPaper);
        });
        step.barWidth = 5;
        return detector.DetectCornerLevels(step, {39.5f, 50}, {160.5f, 50});
    };
    // The left side gives 0.2, 0.4, 0.6 and the right 0.215, 0.41, 0.605, and the result is their
    // mean. Ink of 0.03 moves the right black level to 0.2225, which is too far from 0.2.
    EXPECT_THAT(detect(0.02f, 0.8f), LevelsAre(0.2075f, 0.405f, 0.6025f));
    EXPECT_EQ(detect(0.03f, 0.8f), LevelTriple{});
    SetLoggingLevel(2);
    EXPECT_EQ(detect(0.02f, 0.7f), LevelTriple{});
    EXPECT_THAT(
        LogText("Trace.txt"),
        testing::StartsWith("\nDifference between detected white level from left (0.6) to detected black "
                            "level from right (0.53) is 0.07"));
}

using FineSearch = Levels;
using enum SearchDirection;

TEST_F(FineSearch, InterpolatesTheFirstCrossing)
{
    const auto ramp = [](int index) { return index <= 10 ? 0.2f : index == 11 ? 0.4f : 0.8f; };
    Paint(step, 20, [&](int sample, int diode) { return diode == 70 ? ramp(sample) : ramp(diode); });
    const auto search = [&](GridCell start, SearchDirection direction, float level) {
        return FeinSuche::SucheUebergang(&step.samples, 20, start, direction, level);
    };
    EXPECT_THAT(search({3, 70}, SamplePositive, 0.5f), Optional(FloatNear(11.25f, 1e-5f)));
    EXPECT_THAT(search({19, 70}, SampleNegative, 0.5f), Optional(FloatNear(11.25f, 1e-5f)));
    EXPECT_THAT(search({0, 2}, PixelPositive, 0.25f), Optional(FloatNear(10.25f, 1e-5f)));
    EXPECT_THAT(search({0, 30}, PixelNegative, 0.7f), Optional(FloatNear(11.75f, 1e-5f)));
    EXPECT_THAT(search({0, 30}, SearchDirection{7}, 0.7f), Optional(FloatNear(11.75f, 1e-5f)));
    // The start value 0.2 is close enough to the level for the start itself to be returned,
    // although the values only begin to rise after index 10.
    EXPECT_THAT(search({3, 70}, SamplePositive, 0.2009f), Optional(3.0f));

    SetLoggingLevel(2);
    EXPECT_FALSE(search({0, 101}, PixelPositive, 2.0f));
    EXPECT_EQ(LogText("Trace.txt"),
              "\nFeinSuche::SucheUebergang: border not found (searchdir pixel positive, tolerance 2)");
    step.samples[11].lineSensor[70] = NAN;
    EXPECT_FALSE(search({3, 70}, SamplePositive, 0.5f));
}

TEST_F(FineSearch, BandNeedsItsLinesToAgree)
{
    // The lines start at diodes 19, 20 and 21; the last one is already beyond the first crossing.
    const auto search = [&](float at22, Spread spread) {
        Paint(step, 1, [&](int, int diode) { return diode == 21 ? 0.6f : diode == 22 ? at22 : 0.4f; });
        return FeinSuche::SucheUebergangBand(&step.samples, 1, {0, 20}, 3, PixelPositive, 0.5f, spread);
    };
    // The third line falls from 0.6 to 0.2 and crosses at 21 + 0.1 / 0.4 = 21.25, near enough to
    // 20.5. With 0.475 at diode 22 it crosses at 21.8, and a distance of 1.3 is refused unless the
    // caller accepts the spread.
    EXPECT_THAT(search(0.2f, Spread::Refuse), Optional(FloatNear((20.5f + 20.5f + 21.25f) / 3, 1e-4f)));
    EXPECT_FALSE(search(0.475f, Spread::Refuse));
    EXPECT_THAT(search(0.475f, Spread::Accept), Optional(FloatNear((20.5f + 20.5f + 21.8f) / 3, 1e-4f)));
    EXPECT_FALSE(FeinSuche::SucheUebergangBand(&step.samples, 1, {0, 30}, 3, SearchDirection{7}, 0.5f,
                                               Spread::Accept));
}

TEST_F(FineSearch, SingleSearchReportsTheFirstBadArgumentAndBandSearchAll)
{
    Paint(step, 5, [](int, int) { return kPaper; });
    const MessWerte* samples = &step.samples;
    EXPECT_FAILS(FeinSuche::SucheUebergang(nullptr, 0, {}, None, 0), 20201, "nullpointer: pMessWerte !\n");
    EXPECT_FAILS(FeinSuche::SucheUebergang(samples, 6, {}, PixelPositive, 1), 20002);
    EXPECT_FAILS(FeinSuche::SucheUebergang(samples, 5, {0, 102}, PixelPositive, 0), 20003);
    EXPECT_FAILS(FeinSuche::SucheUebergangBand(samples, 5, {5, 1}, 300, None, 2.5f, Spread::Refuse), 20104,
                 "unexpected searching direction\nunexpected start sample (5)\n"
                 "unexpected start line array diode (1)\nunexpected number of lines (300)\n"
                 "unexpected value of tolerance (2.5)\n");
    // Three lines around sample 0 start at samples -1, 0 and 1, so the first one lies before the
    // record.
    EXPECT_FAILS(FeinSuche::SucheUebergangBand(samples, 5, {0, 1}, 3, SamplePositive, 1, Spread::Refuse),
                 20002, "unexpected start sample (-1)\n");
}

}  // namespace
}  // namespace ChartTests
