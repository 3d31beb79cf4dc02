// Opening, reopening and sharing the instrument.
#include "Scanner.h"

using namespace TestSupport;
using namespace testing;

namespace {

TEST(Connection, OpeningSetsTheLineUpAndRestartsTheProcessor)
{
    Bench bench{Model{}};
    {
        CScannerBase scanner;
        EXPECT_GE(ElapsedMs([&] { scanner.Connect(); }), 100);
        EXPECT_THAT(scanner.GetTimeInfo(), Not(HasSubstr("Firmware"))) << "the answer to \"I\" is discarded";
    }
    EXPECT_THAT(bench->Transcript(),
                ElementsAre("<vendor 00 0000 0000>", "<vendor 03 0002 0001>", "<vendor 04 1008 0000>",
                            "<vendor 02 0000 0100>", "<vendor 01 0100 0000>", "<vendor 01 0101 0000>",
                            "<vendor 01 0100 0000>", "<vendor 01 0202 0000>", "I", "I T", "<usb reset>"));
    EXPECT_FALSE(bench.IsOpen());
}

// The converter ends a block when its timer runs out, wherever that falls in the line.
TEST(Connection, AnswerToTheRestartsIdentityIsDiscardedWhateverBlocksItComesIn)
{
    for (const std::size_t at : {1, 11, 21}) {  // "TOLM Firmware v01.02\r\n": T | OLM, Firmwa | re, CR | LF
        Bench bench{Model{}};
        bench->Inject(Fault::SplitReply(at), Moment::Command("I"));
        CScannerBase scanner;
        scanner.Connect();
        EXPECT_EQ(bench->FaultCount(), 1u);
        EXPECT_EQ(scanner.GetId(), "TOLM Firmware v01.02") << "split at " << at;
        EXPECT_THAT(scanner.GetTimeInfo(), StartsWith("TOLM Time")) << "split at " << at;
    }
}

TEST(Connection, FailedOpenSaysWhichInstrumentAndWhichStep)
{
    Bench bench;
    CScannerBase scanner;
    // Every command, not only the identity, goes to a link that tells it so.
    const auto expectNotConnected = [&] {
        const std::string kNotConnected = "Connection to device not established";
        std::array<ScanRecord, 1> records{};
        std::array<std::uint8_t, 4> block{};
        EXPECT_FAILS(scanner.GetId(), 14001, "GetId failed \r\n" + kNotConnected);
        EXPECT_FAILS(scanner.GetSerialNumber(), 14001, "GetSerialNumber failed \r\n" + kNotConnected);
        EXPECT_FAILS(scanner.SwitchLight(false), 14027, "SetLedOn failed \r\n" + kNotConnected);
        EXPECT_FAILS(scanner.MoveAbsXy(1, 1), 14027,
                     "MoveAbsXy failed \r\n\r\nGetXYPos failed \r\n" + kNotConnected);
        EXPECT_FAILS(scanner.Scan(1, 0, 0, records), 14009,
                     "Scan failed \r\ntp: 0 unused: 0 used: 1 \r\n" + kNotConnected);
        EXPECT_FAILS(scanner.ReadBlockBinary(2, 0, block), 14027,
                     "ReadBlockBinary failed \r\n" + kNotConnected);
        std::array<char, 4> path{'x'};
        scanner.GetDevicePath(path);
        EXPECT_STREQ(path.data(), "");
    };
    expectNotConnected();

    EXPECT_FALSE(scanner.ProbeDevice());
    EXPECT_FAILS(scanner.Connect(), 14000, "Cannot open usb device index 0\r\nopen device error");
    EXPECT_FAILS(scanner.OpenBySerialNumber("X1"), 14000,
                 "Cannot open usb device 'X1'\r\nCannot find device with usb serial number 'X1'");
    expectNotConnected();

    bench.Attach().Inject(Fault::Silence(), Moment::Transfer(9));  // the start-up line
    EXPECT_FAILS(scanner.OpenBySerialNumber(""), 14000,
                 "Faild to init microprocessor, usb device index 0\r\nTimeout during read from device");
    EXPECT_TRUE(scanner.ProbeDevice());
}

struct ProbingScanner : CScannerBase {
    ProbingScanner()
    {
        probeDevices = true;
        deviceIndex = 7;
    }
};

TEST(Connection, ProbingGoesRoundTheIndices)
{
    Bench bench;
    EXPECT_FAILS(ProbingScanner().Connect(), 14000, StartsWith("Cannot open usb device index 7\r\n"));

    bench.Attach({.usbSerialNumber = "FIRST"});
    bench.Attach({.usbSerialNumber = "SECOND"});
    ProbingScanner scanner;
    scanner.Connect();
    EXPECT_EQ(scanner.GetSerialNumber(), "FIRST");
}

TEST(Connection, SecondConnectionLeavesTheFirstItsSettingsAndItsPosition)
{
    ConnectedScanner first;
    first.scanner.MoveAbsXy(300, -40);
    {
        CScannerBase second;
        second.Connect();
        EXPECT_EQ(first.bench->Transcript().back(), "<vendor 01 0202 0000>") << "RTS after the port's reset";
        EXPECT_EQ(second.GetChipId(), first.scanner.GetChipId());
    }
    EXPECT_THAT(first.bench->Transcript(), Not(Contains("<usb reset>")));
    EXPECT_EQ(first.scanner.GetXYPos(), (MotorPosition{300, -40}));
    std::vector<ScanRecord> records(8);
    EXPECT_NO_THROW(first.scanner.Scan(8, 0, 0, records));
}

TEST(Connection, ReopeningStartsAfresh)
{
    ConnectedScanner only;
    only.scanner.MoveAbsXy(300, -40);
    only.scanner.Connect();
    EXPECT_EQ(only.scanner.GetXYPos(), MotorPosition{});

    only.bench->ClearTranscript();
    only.scanner.SwitchLight(false);
    EXPECT_THAT(only.bench->Commands(), ElementsAre("L 0 00")) << "no lamp is remembered as on";
}

TEST(Connection, DeadHandleDoesNotKeepTheRepluggedInstrumentShut)
{
    ConnectedScanner stale;
    stale.bench->Unplug();
    stale.bench->PlugIn();

    CScannerBase fresh;
    fresh.Connect();
    EXPECT_THAT(stale.bench->Transcript(), Contains("<vendor 01 0101 0000>"));
    EXPECT_FAILS(stale.scanner.GetId(), 14001, HasSubstr("disconnected"));

    stale.scanner.Connect();
    EXPECT_EQ(stale.scanner.GetId(), fresh.GetId());
}

}  // namespace
