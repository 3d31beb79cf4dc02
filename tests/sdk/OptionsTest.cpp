// Which key reaches what, and how values are read and written.
#include "DeviceDriver/TOLM/SDK/OptionText.h"
#include "common/KWPASpectrumCorrection.h"
#include "support/CommaLocale.h"
#include "support/ScratchFolder.h"
#include "support/library/Library.h"

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;
using Orvandel::DeviceDriver::Generic::Calculation::IsKwpaSwitchOn;
using testing::EndsWith;

// Asks the keys in the order given and wants each answer to come without an error. The second
// check matters for empty answers: "" with no error means there is nothing to tell at the moment,
// while "" with an error means the key was refused, and the text alone cannot show which.
void ExpectAnswers(std::initializer_list<std::pair<std::string, std::string>> answers)
{
    for (const auto& [key, answer] : answers) {
        EXPECT_EQ(GetOption(key), answer) << key;
        EXPECT_THAT(LastError(), Is(kNoError)) << key;
    }
}

TEST(Options, VersionAndColourConditionsNeedNoInstrument)
{
    const Library library;
    const CommaLocale locale;
    SetOption("Colorimetric.Illumination", "D50");
    SetOption("Colorimetric.Observer", "TenDegree");
    SetOption("Colorimetric.DensityStandard", "ANSIT");
    SetOption("Colorimetric.DensityFilterMode", "Cyan");
    SetOption("ColorSpaceDescription.Type", "CIEXYZ");
    SetOption("Vennmark", "yes");
    ExpectAnswers({
        {"Version", "Version 2.0.1  Build 5123"},
        {"VersionMajor", "2"},
        {"VersionMinor", "0"},
        {"VersionRevision", "1"},
        {"VersionBuild", "5123"},
        {"Colorimetric.Illumination", "D50"},
        {"Colorimetric.Observer", "TenDegree"},
        {"Colorimetric.WhiteBase", "Absolute"},
        {"Colorimetric.DensityStandard", "ANSIT"},
        {"Colorimetric.DensityFilterMode", ""},  // no density has chosen a filter yet
        {"ColorSpaceDescription.Type", "CIEXYZ"},
    });

    // A known key with a bad value returns 10; KeyWithoutAnAnswerFails gets 9 for a key that
    // cannot be set.
    EXPECT_EQ(VORA_SetOption("Colorimetric.Observer", "Nobody"), 10);
    EXPECT_THAT(LastError(), Is(12000, EndsWith(" (0x1001000)")));
    // Stands last so that it covers the settings, the answers and the refusal above: none of them
    // sent anything to the instrument.
    EXPECT_EQ(library->TransferCount(), 0u);
}

TEST(Options, TellTheFactsOfTheInstrument)
{
    // The date is stored with two digits for the year, and the answer below carries the century:
    // "0712" is read as "200712".
    const Library library({.serialNumber = 123456, .whiteTileId = 7890, .calibrationDate = "0712"});
    const CommaLocale locale;
    EXPECT_STREQ(VORA_GetSerialNumber(), "123456");
    // Checked before any option is asked, so it speaks for the serial number call alone: that call
    // answers and leaves the instrument closed.
    EXPECT_FALSE(library.GetBench().IsOpen());
    ExpectAnswers({
        {"Connection", "yes"},
        {"FirmwareVersion", "v01.02"},
        {"SerialNumber", "123456"},
        {"WhiteTileID", "7890"},
        {"CalibrationDate", "200712"},
        {"MaxChartSizeX", "246.449997"},
        {"KorbuDeviceIdentifier", library.GetBench().DevicePath()},
        {"Vennmark", "no"},
    });
}

TEST(Options, IlluminationModesAndCorrectionFollowTheInstrument)
{
    const struct {
        std::uint16_t options;
        const char* modes;
        bool corrected;
    } cases[] = {
        {0, "M2", true},
        {Option::kUvLamp | Option::kKwpaOff, "M0;M2", false},
        {Option::kFullUv, "M0;M1;M2", true},
    };
    for (const auto& [options, modes, corrected] : cases) {
        const Library library({.options = options});
        // Sets the opposite of what is expected, so the check below passes only if the
        // instrument's own facts have replaced the setting by then. With kKwpaOff the switch is
        // set to "yes" and must still be found off.
        SetOption("KWPACorrectionEnabled", corrected ? "no" : "yes");
        EXPECT_EQ(GetOption("IlluminationModesKey"), modes);
        EXPECT_EQ(IsKwpaSwitchOn(), corrected) << modes;
    }
}

TEST(Options, OnlyNoAndZeroSwitchTheCorrectionOff)
{
    const Library library;
    // The comparison is exact, so "No" with a capital counts as on. Off and on alternate, so a
    // value that was ignored would leave the switch in the wrong state for its row.
    for (const auto& [value, on] : {std::pair{"no", false}, {"No", true}, {"0", false}, {"1", true}}) {
        SetOption("KWPACorrectionEnabled", value);
        EXPECT_EQ(IsKwpaSwitchOn(), on) << value;
    }
}

TEST(Options, EachNameIsItsId)
{
    const std::pair<const char*, const char*> names[] = {
        {"ChartType", "24000"},        {"ChartSizeX", "24001"},      {"NumberOfRows", "24003"},
        {"NumberOfColumns", "24004"},  {"PatchSizeX", "24009"},      {"PatchSizeY", "24010"},
        {"LargeBarSizeX", "24026"},    {"LargeBarSizeY", "24027"},   {"DistToLargeBar", "24028"},
        {"PhysicalFilter", "24030"},   {"MarkerDistance", "24040"},  {"DistToFirstField", "24041"},
        {"DistToFirstLineY", "24042"}, {"GrayBarInterval", "25000"}, {"GrayBarChartline", "25001"},
        {"NumberOfGraybars", "25002"},
    };
    // These take only a few values, each other than the default.
    const std::tuple<const char*, const char*, const char*> choices[] = {{"LoggingLevel", "24050", "17"},
                                                                         {"EndlessMeasurement", "24051", "1"},
                                                                         {"MeasurementFlow", "24061", "1"}};
    // Declared before the library and so destroyed after it, which keeps the folder in place for
    // as long as the library lives.
    const ScratchFolder logs;
    const Library library;
    int value = 100;
    for (const auto& [name, id] : names) {
        // Every name gets its own number, 101 for ChartType up to 116 for NumberOfGraybars, so two
        // names that reached the same option would show. The numbers must stay small, because
        // ChartSizeX takes one of them and refuses 247.
        const std::string text = std::to_string(++value);
        SetOption(name, text);
        // Written by name, then read by number and by name: both must lead to the same stored
        // value.
        ExpectAnswers({{id, text}, {name, text}});
    }
    for (const auto& [name, id, text] : choices) {
        SetOption(name, text);
        ExpectAnswers({{id, text}, {name, text}});
    }
}

TEST(Options, ValuesReadBackInTheClassicNotation)
{
    // Each row writes under one key and reads under another, which may be the same option by
    // number or by a second name. A single real comes back with up to nine significant digits,
    // 168.9 as 168.899994; a list has a blank after each number, the last included. A single
    // integer comes back unsigned, so -1 reads as 4294967295. M0 is mode 1 and M1 is mode 0, so
    // the digit in the name is not the mode.
    const struct {
        const char* key;
        const char* value;
        const char* answerKey;
        const char* answer;
    } cases[] = {
        {"ChartSizeX", "168.9", "ChartSizeX", "168.899994"},
        {"ChartSizeX", "2e2", "+24001", "200"},
        {"24002", "3.4028235e38", "24002", "3.40282347e+38"},  // the largest in single precision
        {"24002", "1e-45", "24002", "1.40129846e-45"},
        {"24002", "12345.5", "24002", "12345.5"},
        {"24002", " 168.9  3", "24002", "168.9 3 "},
        {"NumberOfRows", "+1234", "NumberOfRows", "1234"},
        {"NumberOfRows", "-1", "NumberOfRows", "4294967295"},
        {"24029", "13", "24029", "12"},  // takes no value, and says nothing
        {"24029", "1 2", "24029", "12"},
        {"IlluminationCondition", "M0", "IlluminationMode", "1"},
        {"IlluminationCondition", "M1", "IlluminationMode", "0"},
        {"IlluminationMode", "1", "IlluminationCondition", "M0"},
        {"IlluminationMode", "yes", "24062", "2"},
    };
    const Library library;
    const CommaLocale locale;
    for (const auto& [key, value, answerKey, answer] : cases) {
        SetOption(key, value);
        EXPECT_EQ(GetOption(answerKey), answer) << key << " = " << value;
    }
}

// One rule for integers and reals: blanks around a number are no part of it, and blanks between numbers make
// a list, which only a real option takes. Nothing else separates.
TEST(Options, BlanksAroundANumberAreDropped)
{
    // The rows share one library and build on each other. A refused row must still read 8, the
    // value an earlier row left under the same key. Two numbers for a single integer give 12000,
    // while text that is no finite number, or has a tab or line break around it, gives 100.
    const struct {
        const char* key;
        const char* value;
        const char* answer;
        int errorCode = kNoError;
    } cases[] = {
        {"PatchSizeX", " 8", "8"},
        {"PatchSizeX", "8 ", "8"},
        {"ChartSizeX", "  168.9  ", "168.899994"},
        {"NumberOfRows", " 8", "8"},
        {"NumberOfRows", "8  ", "8"},
        {"ChartType", " +5 ", "5"},
        {"24002", " 6.5 7 ", "6.5 7 "},
        {"NumberOfRows", " 3 4 ", "8", 12000},
        {"PatchSizeX", "\t6", "8", 100},
        {"NumberOfRows", "7\n", "8", 100},
        {"PatchSizeX", " inf ", "8", 100},
    };
    const Library library;
    for (const auto& [key, value, answer, errorCode] : cases) {
        SCOPED_TRACE(std::string(key) + " = \"" + value + "\"");
        // Compares success with success: the return code may be any nonzero number on failure, and
        // the exact code is checked through the last error.
        EXPECT_EQ(VORA_SetOption(key, value) == 0, errorCode == kNoError);
        EXPECT_THAT(LastError(), Is(errorCode));
        EXPECT_EQ(GetOption(key), answer);
    }
}

TEST(Options, IntegerListsAreWrittenWithTheirSigns)
{
    using namespace Orvandel::DeviceDriver::TOLM;
    // Lists are written as signed numbers, so 0xFFFFFFFE, which is 4294967294 unsigned, becomes
    // -2. A single integer goes the other way and is read back unsigned.
    EXPECT_EQ(SDK::ToValueText(ConfigurationValue(std::vector<std::uint32_t>{1, 0xFFFFFFFE})), "1 -2 ");
}

TEST(Options, RefusedValueLeavesTheOldOne)
{
    // Code 100 mostly stands for text that does not fit the option's type, 12000 for a value that
    // is readable but not allowed. Some rows sit right at a limit: 2147483648 is one more than a
    // signed 32-bit integer holds, and 3.40282357e38 rounds beyond the largest single, although
    // 3.4028235e38 still rounds down to it. 247 is just above the 246.449997 that MaxChartSizeX
    // tells.
    const struct {
        const char* key;
        const char* value;
        int errorCode;
    } cases[] = {
        {"PatchSizeX", "6,5", 100},
        {"PatchSizeX", "7 x", 100},
        {"NumberOfRows", "7.0", 100},
        {"NumberOfRows", "7 1.5", 100},
        {"NumberOfRows", "2147483648", 100},
        {"IlluminationCondition", "1", 12000},
        {"MaxChartSizeX", "300", 100},
        {"SerialNumber", "1", 100},
        {"NumberOfRows", "3 4", 12000},
        // Lengths, counts and positions are finite, in single precision.
        {"PatchSizeX", "inf", 100},
        {"DistToFirstLineY", "-INF", 100},
        {"DistToFirstLineY", "Infinity", 100},
        {"ChartSizeX", "nan", 100},
        {"ChartSizeX", "3.40282357e38", 100},
        {"GrayBarInterval", "-1e39", 100},
        {"MarkerDistance", "150 inf", 100},
        {"PatchSizeX", " ", 12000},
        {"24031", " ", 12000},
        {"ChartSizeX", "247", 21000},
        // Only these values mean something.
        {"IlluminationCondition", "X2", 12000},
        {"IlluminationCondition", "12", 12000},
        {"IlluminationCondition", "m1", 12000},
        {"IlluminationCondition", "-1", 12000},
        {"IlluminationCondition", "M-1", 12000},
        {"IlluminationCondition", "M7", 12000},
        {"IlluminationCondition", "M00", 12000},
        {"24062", "3", 12000},
        {"24062", "-1", 12000},
        {"LoggingLevel", "18", 12000},
        {"LoggingLevel", "-1", 12000},
        {"MeasurementFlow", "2", 12000},
        {"EndlessMeasurement", "2", 12000},
        {"24051", "-1", 12000},
        {"24060", "3", 12000},
        // Lights that no colour could be computed under, refused before any getter meets them.
        {"Colorimetric.Illumination", "F13", 12000},
        {"Colorimetric.Illumination", "F0", 12000},
        {"Colorimetric.Illumination", "F-1", 12000},
        {"Colorimetric.Illumination", "Foo", 12000},
        {"Colorimetric.Illumination", "F", 12000},
        {"Colorimetric.Illumination", "F40000", 12000},
        {"Colorimetric.Illumination", "Dxx, Temperature:0", 12000},
        {"Colorimetric.Illumination", "Dxx, Temperature:1000", 12000},
        {"Colorimetric.Illumination", "D60", 100},
    };
    const Library library;
    const CommaLocale locale;
    // The condition has no answer until it is set, so it needs a value here for "the old one" to
    // mean anything. F12 differs from the default D65, so a refusal that fell back to the default
    // would be noticed.
    SetOption("IlluminationCondition", "M2");
    SetOption("Colorimetric.Illumination", "F12");
    for (const auto& [key, value, errorCode] : cases) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        const std::string before = GetOption(key);
        EXPECT_NE(VORA_SetOption(key, value), 0);
        // Must come before the next GetOption, because an option that is read successfully clears
        // the last error.
        EXPECT_THAT(LastError(), Is(errorCode));
        EXPECT_EQ(GetOption(key), before);
    }
}

TEST(Options, KeyWithoutAnAnswerFails)
{
    const Library library;
    // Keys are compared with their case, so "version" is unknown. KWPACorrectionEnabled can be set
    // but not read. 89536 is 24000 + 65536: a number cut to 16 bits would be answered as
    // ChartType.
    for (const std::string key : {"version", "KWPACorrectionEnabled", "LastAutoDensityFilter", "89536"}) {
        EXPECT_EQ(GetOption(key), "");
        EXPECT_THAT(LastError(), Is(12000, "Unknown argument " + key));
    }
    // These fail with another code than the unknown keys above. The illumination options, for
    // instance, are known but hold nothing until they are set.
    for (const char* key : {"IlluminationCondition", "IlluminationMode", "24002", "2410", "24099", "24200"}) {
        EXPECT_EQ(GetOption(key), "");
        EXPECT_THAT(LastError(), Is(20005, "Condition not found")) << key;
    }
    for (const char* key : {"reset", "89536"})
        EXPECT_EQ(VORA_SetOption(key, "All"), 9) << key;
}

TEST(Options, AreEmptyWhileTheInstrumentIsAway)
{
    const Library library;
    library->Unplug();
    ExpectAnswers({{"Connection", "no"}});

    library->PlugIn();
    SetOption("NumberOfRows", "9");
    library->Unplug();
    // With the instrument away even a misspelt key gives an empty answer and no error, so a caller
    // cannot tell a wrong key from a missing instrument by this answer.
    ExpectAnswers({{"Connection", "no"}, {"NumberOfRows", ""}, {"Misspelt", ""}});
    EXPECT_EQ(VORA_IsConnected(), 2);
    EXPECT_THAT(LastError(), Is(kNoError));

    library->PlugIn();
    // The 9 set before unplugging is still there: being away hides the value but does not reset
    // it.
    ExpectAnswers({{"NumberOfRows", "9"}});
}

TEST(Options, LogFilesGoIntoTheWorkingDirectory)
{
    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "logs";
    std::filesystem::create_directory(folder);
    Library library;
    EXPECT_TRUE(Succeeds(VORA_SetWorkingDirectory(folder.string().c_str())));
    SetOption("LoggingLevel", "11");
    // The pre-scan gives the trace something to record. The file is then read while the library is
    // still alive, so the text must already be on disk by that time.
    ASSERT_TRUE(library.PreScan(PrintChart({})));
    EXPECT_NE(ReadText(folder / "Log_Trace.txt"), "");
}

// Windows reads an 8-bit name in its ANSI code page, which cannot hold an omega.
TEST(Options, WorkingDirectoryMayBeNamedInUtf8)
{
    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / u8"Protokolle \u00fc \u03a9";
    std::filesystem::create_directory(folder);
    // Kept in a variable because the pointer passed below points into it. The cast is needed since
    // char8_t is a type of its own in C++20 while the interface takes char; the bytes stay the
    // same UTF-8.
    const std::u8string name = folder.u8string();
    Library library;
    EXPECT_TRUE(Succeeds(VORA_SetWorkingDirectory(reinterpret_cast<const char*>(name.c_str()))));
    SetOption("LoggingLevel", "2");
    ASSERT_TRUE(library.PreScan(PrintChart({})));
    EXPECT_NE(ReadText(folder / "Log_Trace.txt"), "");
}

TEST(Options, ResetClosesTheInstrumentWithoutACommand)
{
    const Library library;
    // Both values differ from the defaults, 6 and D65, so the answers at the end can come only
    // from the reset.
    SetOption("NumberOfRows", "9");
    SetOption("Colorimetric.Illumination", "A");
    // Emptied right before the reset, so that any command found afterwards was sent by the reset
    // itself.
    library->ClearTranscript();

    ResetLibrary();
    // Has to be checked before the options are read: NumberOfRows is answered only while the
    // instrument is there, so asking for it may open the instrument again.
    EXPECT_FALSE(library.GetBench().IsOpen());
    EXPECT_THAT(library->Commands(), testing::IsEmpty());
    ExpectAnswers({{"NumberOfRows", "6"}, {"Colorimetric.Illumination", "D65"}});
}

}  // namespace
