/*
 * Checks how option values are stored and dumped as bytes, and how numbers are turned into text
 * and back. A store writes its options in the order in which they were first set, each as an
 * optional two-byte id followed by its four-byte elements in the chosen byte order. The number
 * functions come in a strict kind that refuses anything but a complete number and a lenient kind
 * that reads as far as it can.
 */
#include "common/ConfigurationData.h"
#include "common/Text.h"
#include "support/CommaLocale.h"
#include "support/Failure.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM {
namespace {

using testing::ElementsAre;
using TestSupport::Failure;
using Bytes = std::vector<std::uint8_t>;

// Allocates exactly what GetDumpSize announces and expects the dump to end there, so the two
// calculations are checked against each other each time. DumpChecked moves position forward.
Bytes Dump(const ConfigurationData& store, bool omitIds, Endian order)
{
    Bytes bytes(store.GetDumpSize(omitIds));
    auto position = bytes.begin();
    store.DumpChecked(position, bytes.end(), omitIds, order);
    EXPECT_EQ(position, bytes.end());
    return bytes;
}

TEST(ConfigurationData, ReplacedValueKeepsItsPlaceInTheDump)
{
    ConfigurationData store;
    store.Set(OptionId::ChartType, ConfigurationValue(std::vector<float>{1.0f, 2.0f}));
    store.Set(OptionId::ChartSizeX, 200.0f);
    store.Set(OptionId::ChartType, 50);

    // The ids 24000 and 24001 are 0x5DC0 and 0x5DC1, 50 is 0x32, and 200.0f has the bits
    // 0x43480000. ChartType stays in front although it was set again last, and with another type.
    EXPECT_THAT(Dump(store, false, Endian::Big),
                ElementsAre(0x5D, 0xC0, 0, 0, 0, 0x32, 0x5D, 0xC1, 0x43, 0x48, 0, 0));
    EXPECT_THAT(Dump(store, true, Endian::Little), ElementsAre(0x32, 0, 0, 0, 0, 0, 0x48, 0x43));
}

TEST(ConfigurationData, RefusesWhatItCannotAnswerOrDump)
{
    ConfigurationData store;
    EXPECT_FAILS(store.Get(OptionId::IlluminationCondition), -1, "id 24062 doesn't exist");

    store.Set(OptionId::ChartType, 1);
    // One byte short: the id takes 2 and the value 4. The size is checked before anything is
    // written, so the buffer stays zero.
    Bytes bytes(5);
    auto position = bytes.begin();
    EXPECT_FAILS(store.DumpChecked(position, bytes.end(), false, Endian::Big), -1,
                 "Configuration data dump target too small");
    EXPECT_EQ(bytes, Bytes(5));

    // An empty value adds nothing to the size, yet dumping it fails.
    store.Set(OptionId::ChartType, ConfigurationValue());
    EXPECT_EQ(store.GetDumpSize(true), 0u);
    EXPECT_FAILS(Dump(store, true, Endian::Big), -1, "Invalid configuration data type.");
}

TEST(ConfigurationValue, HasNoElementOfTheOtherKind)
{
    // The sign is extended to 32 bits before the value is read as unsigned.
    EXPECT_EQ(ConfigurationValue(std::int8_t{-2}).GetInt(), 0xFFFFFFFEu);
    EXPECT_FAILS(ConfigurationValue(1.0f).GetInt(), -1, "Configuration value holds no integer.");
    EXPECT_FAILS(ConfigurationValue(1).GetFloat(), -1, "Configuration value holds no float.");
    EXPECT_FAILS(ConfigurationValue(std::vector<float>{}).GetFloat(), -1);
}

TEST(ConfigurationValue, ReadsWholeElementsOfItsOwnType)
{
    ConfigurationValue floats(std::vector<float>{1.0f, 2.0f});
    // Seven bytes hold one whole float. The three left over are ignored, and both old elements are
    // replaced.
    floats.FromBytes(Bytes{0x43, 0x48, 0, 0, 1, 2, 3}, Endian::Big);
    EXPECT_THAT(floats.GetFloats(), ElementsAre(200.0f));

    ConfigurationValue ints(0);
    ints.FromBytes(Bytes{1, 2, 3, 4}, Endian::Little);
    EXPECT_THAT(ints.GetInts(), ElementsAre(0x04030201u));
}

TEST(NumberTexts, IgnoreTheHostsLocale)
{
    // Has to live through the whole test, as the calls below run under its locale.
    const TestSupport::CommaLocale host;
    EXPECT_EQ(Concat(24000, " ", 1234.5f, " ", OptionId::ChartSizeX), "24000 1234.5 24001");
    // Nine significant digits show the float that is really stored for 168.9.
    EXPECT_EQ(FormatGeneral(168.9f, 9), "168.899994");
    EXPECT_EQ(ParseFloat("+6.5e1"), 65.0f);
    EXPECT_EQ(ParseInt("-24000"), -24000);
    EXPECT_EQ(LeadingDouble(" 3.5,7"), 3.5);
    EXPECT_FAILS(ParseFloat("6,5"), Failure::kStandardException, "bad cast");
    EXPECT_FAILS(ParseInt("24.000"), Failure::kStandardException, "bad cast");
}

TEST(NumberTexts, MustBeTheNumberAndNothingElse)
{
    for (const char* text : {"", " 1", "1 ", "1x", "+-1", "--1", "0x10", "1e99"}) {
        EXPECT_FAILS(ParseInt(text), Failure::kStandardException, "bad cast") << text;
        EXPECT_FAILS(ParseFloat(text), Failure::kStandardException, "bad cast") << text;
    }
    EXPECT_FAILS(ParseInt("2147483648"), Failure::kStandardException, "bad cast");
    EXPECT_TRUE(std::isnan(ParseFloat("nan")));
    EXPECT_EQ(ParseFloat("-inf"), -INFINITY);

    EXPECT_EQ(TryParseUint16("+24000"), 24000);
    // A negative number wraps to 16 bits, but one that is too large gives no value.
    EXPECT_EQ(TryParseUint16("-1"), 65535);
    EXPECT_EQ(TryParseUint16("65536"), std::nullopt);

    EXPECT_EQ(LeadingInt("  +24150x"), 24150);
    EXPECT_EQ(LeadingInt("x1"), 0);
    // Too large a number is cut to the largest int, where ParseInt would throw.
    EXPECT_EQ(LeadingInt("99999999999"), 2147483647);
    EXPECT_THAT(SplitAtBlanks("  3  4 "), ElementsAre("3", "4"));
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM
