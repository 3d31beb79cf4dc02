// The service keys, on sound and on broken instruments. Their results outlive a reset, so each test loads
// what it needs; what they are at first shows only in a fresh process, in ProductTest.
#include "support/CommaLocale.h"
#include "support/library/Library.h"
#include "virtual-instrument/sheets/ServiceSheet.h"

#include <cstdio>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;
using testing::ElementsAre;
using testing::HasSubstr;

// The answer, or the error code.
std::string Ask(const std::string& key)
{
    // GetOption gives the empty text for a failure, so the code of the last error takes its place:
    // a failed key reads as "14000". An empty answer without an error would read as "55", which is
    // kNoError.
    const std::string answer = GetOption(key);
    return answer.empty() ? std::to_string(LastError().code) : answer;
}

template <typename... Keys>
std::vector<std::string> AskInTurn(Keys... keys)
{
    // A braced list is evaluated from left to right, so the keys run in the order written. The
    // tests depend on it, since a key such as 24103 loads what later ones report.
    return {Ask(keys)...};
}

testing::AssertionResult FeedServiceSheet(Library& library, const Placement& placement = {})
{
    // Asked before the sheet goes in. As an EXPECT it marks the test as failed but still lets the
    // feeding go on.
    EXPECT_EQ(Ask("24103"), "yes");
    return library.Feed(ServiceSheet(), placement);
}

TEST(ServiceKeys, TellIdentityAndCalibrationEvenAfterAReset)
{
    // 24102 answers in decimal, so the options 0x33 come back as "51".
    const Library library({.firmware = Firmware::V03_01,
                           .options = 0x33,
                           .serialNumber = 123456,
                           .whiteTileId = 7890,
                           .calibrationDate = "0712"});
    // Under this locale a stream would write 123456 as 123.456. The plain "123456" below shows
    // that the answers do not follow the application's locale.
    const CommaLocale locale;
    EXPECT_THAT(AskInTurn("24100", "24104", "24101", "24103"), ElementsAre("yes", "yes", "v03.01", "yes"));
    EXPECT_FALSE(library.GetBench().IsOpen());

    // With the library reset and the instrument unplugged, the first four answers can come only
    // from what 24103 loaded before. The keys that need the instrument fail with 14000, while
    // 24100 still answers, with "no".
    ResetLibrary();
    library->Unplug();
    EXPECT_THAT(AskInTurn("24102", "24105", "24106", "24107"), ElementsAre("51", "123456", "7890", "0712"));
    EXPECT_THAT(AskInTurn("24100", "24101", "24103", "24104", "24108", "24112", "24113", "24114"),
                ElementsAre("no", "14000", "14000", "14000", "14000", "14000", "14000", "14000"));
}

TEST(ServiceKeys, OtherKeysOfTheRangeRunNothing)
{
    const Library library;
    // Near misses of valid keys: numbers without a check, trailing letters, a sign, a blank and a
    // leading zero. A lenient number parser would take the last three for 24112 and start the
    // motors.
    for (const char* key : {"24115", "24199", "24150x", "24112x", "+24112", " 24112", "024112"})
        EXPECT_EQ(Ask(key), "no") << key;
    EXPECT_EQ(library->TransferCount(), 0u);
}

TEST(ServiceKeys, DamagedFlashLeavesNoOldSerialNumber)
{
    {
        // The inner scope ends this instrument's life before the damaged one appears. Its 4711
        // stays loaded, so the "0" below proves that the failed load cleared it.
        const Library sound;
        ASSERT_THAT(AskInTurn("24103", "24105"), ElementsAre("yes", "4711"));
    }
    const Library damaged({.defects = {.damagedFlash = true}});
    EXPECT_THAT(AskInTurn("24103", "24105"), ElementsAre("14028", "0"));
}

TEST(ServiceKeys, SecondConnectionsLeaveTheFirstFitToMeasure)
{
    Library library;
    ASSERT_EQ(VORA_IsConnected(), 0);
    EXPECT_STREQ(VORA_GetSerialNumber(), "4711");
    // The application is already connected here, and each key must work beside that connection.
    // The measurement afterwards shows that it still works.
    EXPECT_THAT(AskInTurn("24100", "24103", "24104", "24108", "24112", "24111"), testing::Each("yes"));

    const PrintedChart chart = PrintChart({.rows = 2});
    ASSERT_TRUE(library.Measure(chart));
    EXPECT_THAT(ReadSpectrum(1, 5), IsSpectrum(chart.PatchSpectrum(1, 5)));
}

TEST(ServiceKeys, LampCheckNamesTheDeadLamp)
{
    // The answers belong to 24108, 24109 and 24110, in this order. A dead UV lamp shows in the
    // first key alone, and not at all when kKwpaOff is the whole set of options.
    const struct {
        Model model;
        std::vector<std::string> answers;
    } cases[] = {
        {{}, {"yes", "yes", "yes"}},
        {{.defects = {.deadLamp = true}}, {"40000", "no", "no"}},
        {{.defects = {.deadUvLamp = true}}, {"40001", "yes", "yes"}},
        {{.options = Option::kKwpaOff, .defects = {.deadUvLamp = true}}, {"yes", "yes", "yes"}},
    };
    for (const auto& [model, answers] : cases) {
        const Library library(model);
        ASSERT_EQ(Ask("24103"), "yes");
        EXPECT_EQ(AskInTurn("24108", "24109", "24110"), answers);
        // Holds for failed checks too: no outcome may leave a lamp burning.
        EXPECT_EQ(library->GetState().lamp, Lamp::Off);
    }
}

TEST(ServiceKeys, MotorCheckTellsAStuckMotorFromADeadHomeSwitch)
{
    // A failing home search alone still passes, because the motor does move. The stuck motor gives
    // 14027.
    const std::pair<Defects, std::string> cases[] = {
        {{}, "yes"},
        {{.failingHomeSearch = true}, "yes"},
        {{.stuckMotor = true}, "14027"},
    };
    for (const auto& [defects, answer] : cases) {
        const Library library({.defects = defects});
        EXPECT_EQ(Ask("24112"), answer);
        if (answer != "yes") {
            EXPECT_THAT(LastError().text, HasSubstr("SearchHome failed"));
        }
        // The head has to be back in its parking place even after the check has failed.
        EXPECT_TRUE(library->GetState().IsParked());
    }
}

TEST(ServiceKeys, MotorCheckSendsTheOldestFirmwareOnlyWhatItKnows)
{
    const Library library({.firmware = Firmware::V00_03});
    EXPECT_EQ(GetOption("24112"), "yes") << LastError();
}

TEST(ServiceKeys, ScalesAgreeOnASoundInstrument)
{
    // A scale that is 2 percent off still passes: 153 mm then read as 156.06 or 149.94. The skewed
    // placements must not add to the error.
    const std::pair<Model, Placement> cases[] = {
        {{}, {}},
        {{.options = Option::kWide, .defects = {.yScale = 1.02}}, {.skew = 0.005}},
        {{.defects = {.yScale = 0.98}}, {.skew = -0.005}},
    };
    for (const auto& [model, placement] : cases) {
        Library library(model);
        ASSERT_TRUE(FeedServiceSheet(library, placement));
        EXPECT_THAT(AskInTurn("24113", "24114"), ElementsAre("yes", "yes")) << LastError();
        EXPECT_TRUE(library->GetState().IsParked());
        EXPECT_FALSE(library->GetState().sheetPresent);
    }
}

TEST(ServiceKeys, WrongYScaleIsMeasuredAndReported)
{
    // At 2.8 percent the 153 mm become 148.7 or 157.3, which 24114 refuses with 40002. 24113 still
    // says "yes", so the two keys judge different things.
    for (const double scale : {0.972, 1.028}) {
        Library library({.defects = {.yScale = scale}});
        ASSERT_TRUE(FeedServiceSheet(library));
        ASSERT_THAT(AskInTurn("24113", "24114"), ElementsAre("yes", "40002")) << LastError();

        double x = 0;
        double y = 0;
        // sscanf returns the number of values it converted, so 2 means that both distances were
        // found in the text.
        ASSERT_EQ(std::sscanf(LastError().text.c_str(), "Distance X: %lf, distance Y: %lf", &x, &y), 2);
        EXPECT_NEAR(x, 153.0, 0.2);
        EXPECT_NEAR(y, 153.0 * scale, 0.2);
        EXPECT_FALSE(library->GetState().motorsOn);
    }
}

TEST(ServiceKeys, WrongSheetIsEjected)
{
    Library library;
    EXPECT_EQ(Ask("24113"), "16000") << "the instrument is parked";

    // The refusal above must leave the instrument able to take a sheet. This one is blank, so the
    // check finds nothing to measure, fails with 24000 and has to clear the instrument itself.
    ASSERT_TRUE(library.Feed(Sheet(210, 297, PlainPaper())));
    EXPECT_EQ(Ask("24113"), "24000");
    EXPECT_FALSE(library->GetState().sheetPresent);
    EXPECT_FALSE(library->GetState().motorsOn);
}

}  // namespace
