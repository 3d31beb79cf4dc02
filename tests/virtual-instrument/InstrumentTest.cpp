// What the library's tests cannot show: that the instrument is strict, and that things lie where they should.
#include "virtual-instrument/Instrument.h"

#include <gmock/gmock.h>

#include <numbers>

namespace VirtualInstrument {
namespace {

using namespace std::chrono_literals;
using testing::EndsWith;
using testing::StartsWith;

// About 0.0771 mm, so the 0x0258 = 600 steps used below move the head by 46.25 mm.
constexpr double kMicrostepXMm = 0.925 / 12;
constexpr double kSheetLeftMm = 9.0 + 11.84;
constexpr std::size_t kRecordSize = 388;

Ink Grey(double reflectance)
{
    return {[reflectance](double) { return reflectance; }};
}

void Write(Instrument& instrument, std::string_view bytes)
{
    instrument.BulkWrite({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Without its status bytes.
std::string ReadBlock(Instrument& instrument)
{
    // The block arrives in packets of 64 bytes, each led by two status bytes. Bytes 0, 1, 64, 65
    // and so on are dropped, and the rest is the instrument's text.
    std::vector<std::uint8_t> block(16384);
    block.resize(instrument.BulkRead(block).count);
    std::string data;
    for (std::size_t i = 0; i < block.size(); ++i)
        if (i % 64 >= 2)
            data += static_cast<char>(block[i]);
    return data;
}

// Until the instrument has been quiet for a second.
std::string ReadAll(Instrument& instrument)
{
    std::string reply;
    // 62 empty reads in a row make up the second, about 16 ms each. Data starts the count again,
    // so a reply in several blocks is collected whole.
    for (int quietPolls = 0; quietPolls < 62; ++quietPolls) {
        if (const std::string block = ReadBlock(instrument); !block.empty()) {
            reply += block;
            quietPolls = 0;
        }
    }
    return reply;
}

std::string Ask(Instrument& instrument, const std::string& command)
{
    Write(instrument, "\x1B" + command + "\r\n");
    return ReadAll(instrument);
}

TEST(Instrument, RefusesWhatIsMalformed)
{
    Instrument instrument;
    // Each is close to a valid command: wrong case, a blank too many, a digit or an argument
    // missing. In "b 2 1f81 0080" the form is right, but 0x1f81 + 0x80 = 0x2001 reaches one byte
    // past 8192.
    for (const char* command : {"", "X", "i", "I ", "S t 006", "S t 00A0", "S d  0005", "M A 0010", "L x 00",
                                "T x 0000", "b 1 0000 0080", "b 2 1f81 0080", "E 2"})
        EXPECT_THAT(Ask(instrument, command), StartsWith("E0")) << command;

    // The first frame lacks the escape character, the second the carriage return.
    for (const char* frame : {"I\r\n", "\x1BI\n"}) {
        Write(instrument, frame);
        EXPECT_THAT(ReadAll(instrument), StartsWith("E0"));
    }

    instrument.Control({0x40, 3, 0x0003, 0x0001});
    EXPECT_EQ(Ask(instrument, "I"), "") << "at another baud rate";
}

TEST(Instrument, FlashIsWrittenOnlyAfterTheRightConfirmationAndOnlyTowardsZero)
{
    Instrument instrument;
    // The command line announces one byte for address 5 of memory 3, and the byte itself follows
    // without a line end.
    const auto write = [&](char byte) {
        Write(instrument, "\x1B" + std::string("B 3 0005 0001\r\n") + byte);
        return ReadAll(instrument);
    };

    // Sends the code back just as it came. That is the wrong confirmation, so the write after it
    // is refused as well.
    Write(instrument, Ask(instrument, "$").substr(2));
    EXPECT_THAT(ReadAll(instrument), StartsWith("E0"));
    EXPECT_THAT(write(0x00), StartsWith("E0"));

    const std::string line = Ask(instrument, "$");
    // The right confirmation is the four characters of the code in reverse: "1a2b" has to go back
    // as "b2a1".
    Write(instrument, std::string{line[5], line[4], line[3], line[2]} + "\r\n");
    EXPECT_EQ(ReadAll(instrument), "Z$\r\n");
    // Writing can clear bits but not set them. After 0x3C, the 0x0F leaves the bits that both have
    // in common: 0x0C.
    write(0x3C);
    write(0x0F);
    EXPECT_EQ(instrument.Memory(3)[5], 0x0C);
}

TEST(Instrument, ResetAndHomeSearchForgetTheCountsAndMoveNoSheet)
{
    Instrument instrument;
    instrument.Feed(Sheet(100, 100, Grey(0.9)));
    // Puts a value other than zero into everything the reset must clear. The last command sets the
    // Y count to fff6, which is -10, without moving the sheet: it stays at the 32.5 mm that 0x04b0
    // = 1200 steps made.
    for (const char* command : {"L 1 40", "S d 0005", "M A 0258 04b0", "m Y 0000 fff6"})
        Ask(instrument, command);
    EXPECT_EQ(Ask(instrument, "I M"), "TOLM Motor pos X:0258, Y:fff6\r\n");

    // These two requests together restart the instrument, and it announces itself with "TOLM
    // ready". Counts, lamp and dummy samples go back to zero or off, but the head and the sheet
    // stay where they were.
    instrument.Control({0x40, 1, 0x0101, 0});
    instrument.Control({0x40, 1, 0x0100, 0});

    EXPECT_EQ(ReadAll(instrument), "TOLM ready\r\n");
    EXPECT_EQ(Ask(instrument, "I M"), "TOLM Motor pos X:0000, Y:0000\r\n");
    const State state = instrument.GetState();
    EXPECT_EQ(state.lamp, Lamp::Off);
    EXPECT_EQ(state.dummySamples, 0);
    EXPECT_NEAR(state.headMm, 46.25, 1e-9);
    EXPECT_NEAR(state.feedMm, 32.5, 1e-9);
    EXPECT_TRUE(state.sheetPresent);

    // Counts start from zero again, so this adds another 1200 steps to the feed: 65 mm in all. The
    // home search then takes the head to 0 and clears X alone.
    Ask(instrument, "M A 0258 04b0");
    EXPECT_EQ(Ask(instrument, "m H 0000 0000"), "AMH\r\nZMH\r\n");
    EXPECT_EQ(Ask(instrument, "I M"), "TOLM Motor pos X:0000, Y:04b0\r\n");
    EXPECT_NEAR(instrument.GetState().headMm, 0.0, 1e-9);
    EXPECT_NEAR(instrument.GetState().feedMm, 65.0, 1e-9);
}

TEST(Instrument, LineSensorSeesTheSheetWhereItWasPlaced)
{
    // A black square of 4 mm around (60, 30) on a sheet of 100 by 80 mm.
    const struct {
        // The expected centre follows from the placement. A skew of 0.02 turns (60, 30) into 60 -
        // 0.6 = 59.39 and 30 + 1.2 = 31.19 after rounding; upside down it is 100 - 60 = 40 and 80
        // - 30 = 50.
        Placement placement;
        Point fromNominalCorner;
    } cases[] = {
        {{}, {60.0, 30.0}},
        {{.shift = {2.0, -1.0}}, {62.0, 29.0}},
        {{.skew = 0.02, .shift = {}}, {59.39, 31.19}},
        {{.shift = {}, .feedScale = 1.05}, {60.0, 31.5}},
        {{.shift = {}, .upsideDown = true}, {40.0, 50.0}},
    };
    Sheet sheet(100, 80, Grey(0.9));
    sheet.AddRectangle({60, 30}, 4, 4, sheet.AddInk(Grey(0.0)));

    for (const auto& [placement, square] : cases) {
        SCOPED_TRACE(testing::Message() << square.x << ", " << square.y);
        Instrument instrument;
        instrument.Feed(sheet, placement);
        const double x = kSheetLeftMm + square.x;

        // With the head on the square's lower edge, the diodes from 51 on see it.
        const auto view = instrument.LineSensorView({x, square.y + 2.0 * placement.feedScale});
        EXPECT_GT(view[50], 0.9);
        EXPECT_LT(view[51], 0.1);
        // The square reaches 2 mm to either side of its centre. One look 0.05 mm outside the edge
        // and one 0.05 mm inside pin its position across the sheet.
        EXPECT_GT(instrument.LineSensorView({x - 2.05, square.y})[50], 0.9);
        EXPECT_LT(instrument.LineSensorView({x - 1.95, square.y})[50], 0.1);
    }
}

TEST(Instrument, SpotIsADiscThatRunsOneSampleAheadOfItsRecord)
{
    // The left half of the sheet is black. 9 microsteps a sample take the spot across the edge at record 20.
    constexpr int kStartSteps = 0x0200;
    // 9 steps are about 0.694 mm. The edge lies 21 samples from the start, not 20, because the
    // spot is one sample ahead of the record it is written to.
    constexpr double kSampleMm = 9 * kMicrostepXMm;
    const double edgeMm = kStartSteps * kMicrostepXMm + 21 * kSampleMm + 11.84 - kSheetLeftMm;
    Sheet sheet(100, 100, Grey(0.1));
    // Centred on the sheet's left edge and twice as wide as needed, so that the half on the sheet
    // ends exactly at edgeMm.
    sheet.AddRectangle({0, 50}, 2 * edgeMm, 100, sheet.AddInk(Grey(0.0)));
    // Without noise and drift the counts depend on the ink under the spot alone.
    Instrument instrument({.noise = 0.0, .lampDriftPerSecond = 0.0});
    instrument.Feed(sheet);
    for (const char* command : {"L 1 00", "S t 0004", "M A 0200 0400"})
        Ask(instrument, command);

    // 0x28 asks for 40 records. The 16 bytes cut off here come before the first of them.
    const std::string records = Ask(instrument, "S g 0028 0010 0017 0000").substr(16);

    const auto count = [&](std::size_t record) {
        // A record has 4 bytes in front of its pixels, then two bytes for each pixel with the high
        // one first. The casts matter where char is signed: a byte above 0x7F would count as
        // negative.
        const std::size_t pixel60 = record * kRecordSize + 4 + 2 * 60;
        return 256.0 * static_cast<std::uint8_t>(records[pixel60]) +
               static_cast<std::uint8_t>(records[pixel60 + 1]);
    };
    for (int record = 16; record <= 24; ++record) {
        // How far the centre of the disc, 1.75 mm in radius, is past the edge. At record 20 it is
        // 0 and half the disc is on the lighter paper; at record 21 it is 0.40 and the share is
        // 0.75.
        const double radii = std::clamp((record - 20) * kSampleMm / 1.75, -1.0, 1.0);
        const double shareOfDisc =
            0.5 + (std::asin(radii) + radii * std::sqrt(1 - radii * radii)) / std::numbers::pi;
        // Record 0 is all black and record 39 all paper, so the quotient runs from 0 to 1 whatever
        // the lamp's level.
        EXPECT_NEAR((count(record) - count(0)) / (count(39) - count(0)), shareOfDisc, 0.02) << record;
    }
    EXPECT_EQ(instrument.TimeSpentScanning(), 40 * 9936us);
}

TEST(Instrument, OperatorFeedsOnlyAnEmptyInstrumentThatWaitsAtThePaperPlace)
{
    Instrument instrument;
    int fed = 0;
    instrument.SetOperator([&] {
        ++fed;
        return PlacedSheet{Sheet(100, 100, Grey(0.9))};
    });
    // Returns how often a sheet has been fed in total, not at this stop.
    const auto restAt = [&](const std::string& place) {
        for (const std::string& command :
             {std::string("m T 00ff 00b2"), "M A " + place, std::string("m T 0000 0000")})
            Ask(instrument, command);
        return fed;
    };

    // The order matters, as each stop starts from what the last one left. The third finds a sheet
    // inside; the fourth pushes it out, but away from the paper place, so the next sheet comes at
    // the last stop.
    EXPECT_EQ(restAt("0000 0000"), 0);
    EXPECT_EQ(restAt("0300 0000"), 1);
    EXPECT_EQ(restAt("0300 0400"), 1);
    EXPECT_EQ(restAt("0000 fc65"), 1);  // 25 mm back
    EXPECT_FALSE(instrument.GetState().sheetPresent);
    EXPECT_EQ(restAt("0300 0000"), 2);
}

TEST(Instrument, FaultsStrikeAtTheirMomentAndAsTheySay)
{
    const struct {
        // Silence and ErrorLine keep the command from running, so the X count stays at 1. The
        // others run it and spoil the reply "AM\r\nZM\r\n": losing three bytes from the fourth on
        // leaves "AM\r\r\n".
        Fault fault;
        const char* firstBlock;
        const char* rest;
        int countX;
    } cases[] = {
        {Fault::Silence(), "", "", 1},
        {Fault::ErrorLine(), "E99 injected\r\n", "", 1},
        {Fault::LostBytes(3, 3), "AM\r\r\n", "", 2},
        {Fault::SplitReply(5), "AM\r\nZ", "M\r\n", 2},
        {Fault::Reply("?"), "?", "", 2},
    };
    for (const auto& [fault, firstBlock, rest, countX] : cases) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        Instrument instrument;
        // Strikes at the second "M A". The first and the third get their normal replies, which
        // shows that a fault happens once.
        instrument.Inject(fault, Moment::Command("M A", 2));

        EXPECT_EQ(Ask(instrument, "M A 0001 0000"), "AM\r\nZM\r\n");
        // Written without Ask, so that the first block and what follows can be told apart.
        Write(instrument, "\x1BM A 0002 0000\r\n");
        EXPECT_EQ(ReadBlock(instrument), firstBlock);
        EXPECT_EQ(ReadAll(instrument), rest);
        EXPECT_EQ(instrument.GetState().countX, countX);
        EXPECT_EQ(Ask(instrument, "M A 0003 0000"), "AM\r\nZM\r\n");
    }
}

TEST(Instrument, ScanRunsToItsEndWhenItsBytesAreLostAndItsSheetIsPulled)
{
    Instrument instrument;
    instrument.Feed(Sheet(100, 100, Grey(0.9)));
    instrument.PullSheet(10);
    EXPECT_THAT(Ask(instrument, "S g 0020 0010 0000 0000"), EndsWith("\x1BTOLM-END\r\n"));
    EXPECT_TRUE(instrument.GetState().sheetPresent);
    instrument.Inject(Fault::Silence(), Moment::Transfer(2));

    EXPECT_EQ(Ask(instrument, "S g 0020 0010 0017 0000"), "");

    // 0x20 = 32 samples of 9 steps are 288. The head went the whole way although no byte arrived
    // and the sheet left during this scan.
    EXPECT_EQ(instrument.GetState().countX, 288);
    EXPECT_FALSE(instrument.GetState().sheetPresent);
}

}  // namespace
}  // namespace VirtualInstrument
