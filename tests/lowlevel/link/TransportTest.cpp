// The two layers under the commands: the USB transport on the virtual bench, the serial line on a script.
#include "lowlevel/transport/SerialUsb.h"
#include "lowlevel/transport/UsbWin.h"
#include "support/Failure.h"
#include "virtual-instrument/backend/Bench.h"

#include <deque>

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace Orvandel::DeviceDriver::TOLM::LowLevel;
using namespace VirtualInstrument;
using namespace testing;
using Orvandel::Platform::UsbStatus;

namespace {

TEST(UsbTransport, NothingAttached)
{
    Bench bench;
    const auto usb = Usb::Create();
    EXPECT_EQ(usb->GetDeviceCount(), 0);
    EXPECT_THAT(usb->GetDevicePaths(), IsEmpty());
    EXPECT_FAILS(usb->OpenByIndex(0), -1, "Unable to open device, usbio error code = 3758096386");
    EXPECT_FAILS(usb->OpenBySerialNumber("X1"), -1, "Cannot find device with usb serial number 'X1'");
    EXPECT_EQ(usb->GetDevicePath(), "");
    EXPECT_EQ(usb->Abort(UsbPipe::Read), UsbStatus::NotOpen);
}

TEST(UsbTransport, FindsAnInstrumentByIndexOrByItsWholeSerialNumber)
{
    Bench bench;
    for (const char* serial : {"AB123", "AB12", ""})
        bench.Attach({.usbSerialNumber = serial});
    const auto usb = Usb::Create();
    EXPECT_EQ(usb->GetDeviceCount(), 3);

    for (const char* serial : {"AB1", "B12", "ab12"})
        EXPECT_FAILS(usb->OpenBySerialNumber(serial), -1, StartsWith("Cannot find"));
    usb->OpenBySerialNumber("AB12");
    EXPECT_EQ(usb->ReadSerialNumberDescriptor(), "AB12");
    EXPECT_FAILS(usb->OpenByIndex(0), -1, StartsWith("Unable to open device"));

    usb->Close();
    EXPECT_FALSE(bench.IsOpen(1));
    EXPECT_THAT(bench[1].Transcript(), ElementsAre("<usb reset>"));
    EXPECT_THAT(bench[0].Transcript(), IsEmpty());
    EXPECT_EQ(usb->GetDevicePath(), bench.DevicePath(1));

    usb->OpenByIndex(2);
    EXPECT_EQ(usb->ReadSerialNumberDescriptor(), "");
}

TEST(UsbTransport, FailureNamesTheCallAndTheReason)
{
    Bench bench{Model{}};
    const auto usb = Usb::Create();
    usb->OpenByIndex(0);
    std::array<std::uint8_t, 2> bytes{};

    const std::tuple<std::string, int, std::function<void()>> kCalls[] = {
        {"ReadSync", 1, [&] { usb->ReadSync(UsbPipe::Read, bytes); }},
        {"WriteSync", 1, [&] { usb->WriteSync(UsbPipe::Write, bytes); }},
        {"ClassOrVendorOutRequest", 1, [&] { usb->VendorRequest(0, 0, 0, UsbDirection::HostToDevice, {}); }},
        {"ClassOrVendorInRequest", 1,
         [&] { usb->VendorRequest(5, 0, 0, UsbDirection::DeviceToHost, bytes); }},
        {"GetDeviceDescriptor", 1, [&] { usb->ReadSerialNumberDescriptor(); }},
        {"GetStringDescriptor", 2, [&] { usb->ReadSerialNumberDescriptor(); }},
    };
    for (const auto& row : kCalls) {
        const auto& call = std::get<2>(row);
        EXPECT_NO_THROW(call());
        bench->Inject(Fault::Timeout(), Moment::Transfer(std::get<1>(row)));
        EXPECT_FAILS(call(), -1,
                     "Error in UsbIo function: \"" + std::get<0>(row) +
                         "\" Error: Error code 0xE0000008: The transfer timed out.");
    }
}

TEST(UsbTransport, OnlyTheWholeDeviceSelectorResets)
{
    Bench bench{Model{}};
    const auto usb = Usb::Create();
    usb->OpenByIndex(0);
    for (const int selector : {1, 2, 3, -1})
        EXPECT_EQ(usb->Abort(UsbPipe(selector)) == UsbStatus::Success, selector == 1 || selector == 2);
    EXPECT_THAT(bench->Transcript(), IsEmpty());
    EXPECT_EQ(usb->Abort(UsbPipe::WholeDevice), UsbStatus::Success);
    EXPECT_THAT(bench->Transcript(), ElementsAre("<usb reset>"));
}

// Delivers the given blocks, then bare status packets.
struct ScriptedUsb : Usb {
    static inline const std::string kStatus = "\x01\x60";

    std::deque<std::string> blocks;
    int polls = 0;
    std::vector<std::string> writes;
    std::size_t writeLimit = SIZE_MAX;

    std::size_t ReadSync(UsbPipe, std::span<std::uint8_t> buffer) override
    {
        ++polls;
        const std::string block = blocks.empty() ? kStatus : blocks.front();
        if (!blocks.empty())
            blocks.pop_front();
        return block.copy(reinterpret_cast<char*>(buffer.data()), buffer.size());
    }
    std::size_t WriteSync(UsbPipe, std::span<const std::uint8_t> data) override
    {
        writes.emplace_back(data.begin(), data.end());
        return std::min(data.size(), writeLimit);
    }

    std::uint16_t GetDeviceCount() const override { return 1; }
    std::vector<std::string> GetDevicePaths() const override { return {}; }
    void OpenByIndex(std::uint16_t) override {}
    void OpenBySerialNumber(const std::string&) override {}
    void Close() override {}
    bool IsShared() const override { return false; }
    void VendorRequest(std::uint8_t, std::uint16_t, std::uint16_t, UsbDirection,
                       std::span<std::uint8_t>) override
    {
    }
    UsbStatus Abort(UsbPipe) override { return UsbStatus::Success; }
    std::string ReadSerialNumberDescriptor() override { return {}; }
    std::string GetDevicePath() const override { return "#path#"; }
};

struct Line {
    // Each text arrives in a block of its own; an empty one is a quiet poll.
    explicit Line(const std::vector<std::string>& texts = {})
    {
        for (const std::string& text : texts)
            usb->blocks.push_back(ScriptedUsb::kStatus + text);
        link.OpenByIndex(0);
    }

    std::shared_ptr<ScriptedUsb> usb = std::make_shared<ScriptedUsb>();
    SerialUsb link{usb};
};

std::vector<std::string> Dribble(std::size_t blockCount, const std::string& last)
{
    std::vector<std::string> texts(blockCount, "x");
    texts.back() = last;
    return texts;
}

TEST(SerialLine, CommandIsOneFrameAndMustBeWrittenWhole)
{
    Line line;
    line.link.Write("I");
    EXPECT_THAT(line.usb->writes, ElementsAre("\x1BI\r\n"));
    line.usb->writeLimit = 5;
    EXPECT_FAILS(line.link.Write("I M"), 0, "Could only write 5 of 6 bytes.");
}

TEST(SerialLine, LineIsPutTogetherFromItsBlocks)
{
    const std::pair<std::vector<std::string>, std::string> kCases[] = {
        {{"A\r1\r\n"}, "A1"},
        {{"A\0B\n"s}, "A0B"},
        {{"\n"}, ""},
        {{"", "A", "", "E2\r", "\n"}, "AE2"},
        {{"\x1BTOLM-", "END\r\n"}, "\x1BTOLM-END"},
        {Dribble(22, "\n"), std::string(21, 'x')},
    };
    for (const auto& [texts, expected] : kCases)
        EXPECT_EQ(Line(texts).link.ReadLine(expected.substr(0, 2), 1000ms), expected);
}

TEST(SerialLine, BadLineFailsAfterTheRightNumberOfPolls)
{
    const struct {
        std::vector<std::string> texts;
        std::chrono::milliseconds budget;
        std::string failure;
        int polls;
    } kCases[] = {
        {{}, 1000ms, "Timeout during read from device", 62},
        {{}, 32ms, "Timeout during read from device", 2},
        {{}, 31ms, "Timeout during read from device", 1},
        {{}, -5ms, "Timeout during read from device", 1},
        {{"", "", "Z"}, 100ms, "Timeout during read from device", 3 + 3},  // the rest gets what is left
        {{"E", "05\r\n"}, 1000ms, "Exx error: \nE05\n", 2},
        {{"ZMT\r\n"}, 1000ms, "Ack error: ZM\n", 1 + 30},
        {{"Z\n"}, 1000ms, "Ack error: Z\n", 1 + 30},
        {{"\nZL\n", "ZL\n"}, 1000ms, "Ack error: \n", 1 + 1 + 24},
        {Dribble(23, "\n"), 1000ms, "String was not terminated by CR LF (too many retries)", 22},
    };
    for (const auto& row : kCases) {
        Line line(row.texts);
        EXPECT_FAILS(line.link.ReadLine("ZL", row.budget), 0, row.failure);
        EXPECT_EQ(line.usb->polls, row.polls) << row.failure;
    }
}

TEST(SerialLine, CommandAfterAFailedReadWaitsUntilTheLateReplyIsGone)
{
    Line late({"", "", "", "", "", "", "ZL late\n"});
    EXPECT_FAILS(late.link.ReadLine("ZL", 100ms), 0, "Timeout during read from device");
    late.link.Write("L r 00");
    late.usb->blocks.push_back(ScriptedUsb::kStatus + "ZL\n");
    EXPECT_EQ(late.link.ReadLine("ZL", 1000ms), "ZL");

    // An error line is a whole reply, so nothing more is on its way.
    Line answered({"E05\n"});
    EXPECT_FAILS(answered.link.ReadLine("ZL", 1000ms), 0, "Exx error: \nE05\n");
    answered.link.Write("L r 00");
    EXPECT_EQ(answered.usb->polls, 1);
}

// Each read in `failed` gives up, and the command after it goes out once the converter is quiet. Only then do
// the late lines come. The next read answers `line` or fails with `failure`.
TEST(SerialLine, LateLastReplyOfAnEarlierCommandIsDroppedWhereItsPrefixTellsItApart)
{
    using Texts = std::vector<std::string>;
    const struct {
        Texts failed;
        Texts late;
        std::string expected;
        std::string line;
        std::string failure{};
    } kCases[] = {
        {{"ZM"}, {"ZM\n", "TOLM pos\n"}, "TOLM", "TOLM pos"},
        {{"ZM"}, {"ZM done\n", "ZMY\n"}, "ZMY", "ZMY"},
        {{"TOLM"}, {"TOLM pos\n", "ZL\n"}, "ZL", "ZL"},
        {{"ZM", "TOLM"}, {"ZM\n", "TOLM pos\n", "ZL\n"}, "ZL", "ZL"},
        {{"ZM", "TOLM"}, {"TOLM pos\n", "ZL\n"}, "ZL", "ZL"},  // the first was lost, and cannot follow
        // An acknowledge has more of its command behind it, and each read leaves one reply at most. Nor can a
        // late reply be told from one for which any line will do.
        {{"AM"}, {"AM\n", "ZM\n", "TOLM pos\n"}, "TOLM", "", "Ack error: AM\n"},
        {{"ZM"}, {"ZM\n", "ZM\n", "TOLM pos\n"}, "TOLM", "", "Ack error: ZM\n"},
        {{"ZM"}, {"E05\n", "TOLM pos\n"}, "TOLM", "", "Exx error: \nE05\n"},
        {{"ZM"}, {"ZL\n", "TOLM pos\n"}, "TOLM", "", "Ack error: ZL\n"},
        {{"TOLM", "ZM"}, {"ZM\n", "TOLM pos\n", "ZL\n"}, "ZL", "", "Ack error: TO\n"},
        {{""}, {"ZM\n", "ZL\n"}, "ZL", "", "Ack error: ZM\n"},
        {{"ZM"}, {"ZM\n", "ZL\n"}, "", "ZM"},
    };
    for (const auto& row : kCases) {
        Line line;
        for (const std::string& prefix : row.failed) {
            EXPECT_FAILS(line.link.ReadLine(prefix, 100ms), 0, "Timeout during read from device");
            line.link.Write("x");
        }
        for (const std::string& text : row.late)
            line.usb->blocks.push_back(ScriptedUsb::kStatus + text);
        std::string read;
        const auto failure = TestSupport::FailureOf([&] { read = line.link.ReadLine(row.expected, 1000ms); });
        EXPECT_EQ(failure.text, row.failure) << row.late.front();
        EXPECT_EQ(read, row.line) << row.late.front();
    }

    // Once the next command has its own reply, nothing of those before it can come any more.
    Line line;
    EXPECT_FAILS(line.link.ReadLine("ZM", 100ms), 0, "Timeout during read from device");
    line.link.Write("x");
    line.usb->blocks = {ScriptedUsb::kStatus + "TOLM pos\n", ScriptedUsb::kStatus + "ZM\n"};
    EXPECT_EQ(line.link.ReadLine("TOLM", 1000ms), "TOLM pos");
    EXPECT_FAILS(line.link.ReadLine("ZL", 1000ms), 0, "Ack error: ZM\n");
}

// The restart throws the answer to its "I" away. When the rest of it comes late, the next command waits it
// out.
TEST(SerialLine, RestartDiscardsItsIdentityLineWhateverBlocksItComesIn)
{
    Line split({"TOLM ready\n", "TOLM Firm", "ware v01.02\r\n"});
    split.link.ResetDevice();
    const int polls = split.usb->polls;
    split.link.Write("I");
    EXPECT_EQ(split.usb->polls, polls) << "nothing left to wait for";

    Line late({"TOLM ready\n", "TOLM Firm"});
    late.link.ResetDevice();
    late.usb->blocks = {ScriptedUsb::kStatus + "ware v01.02\r\n"};
    late.link.Write("I");
    late.usb->blocks.push_back(ScriptedUsb::kStatus + "TOLM Firmware v01.02\r\n");
    EXPECT_EQ(late.link.ReadLine("TOLM", 1000ms), "TOLM Firmware v01.02");
}

TEST(SerialLine, WhatArrivesEarlyWaitsForTheNextRead)
{
    Line line({"AS\r\n\r\n\0\1Z\r\n"s});
    std::array<std::uint8_t, 4> bytes{};
    EXPECT_EQ(line.link.ReadLine("AS", 1000ms), "AS");
    line.link.ReadBinary(bytes, -1ms);
    EXPECT_THAT(bytes, ElementsAre('\r', '\n', 0, 1));
    EXPECT_EQ(line.link.ReadLine("", 1000ms), "Z");
    EXPECT_EQ(line.usb->polls, 1);
}

TEST(SerialLine, EveryPacketLosesItsStatusAndNothingElse)
{
    const std::pair<std::size_t, std::size_t> kSizes[] = {{1, 0},     {3, 1},        {64, 62},  {65, 62},
                                                          {66, 62},   {67, 63},      {100, 96}, {128, 124},
                                                          {129, 124}, {16384, 15872}};
    for (const auto& [blockSize, dataSize] : kSizes) {
        std::string block(blockSize, '\xFF');
        std::vector<std::uint8_t> expected;
        for (std::size_t at = 0; at < blockSize; ++at) {
            if (at % 64 >= 2)
                block[at] = static_cast<char>(expected.emplace_back(at % 251));
        }
        expected.push_back('!');

        Line line({"!"});
        line.usb->blocks.push_front(block);
        std::vector<std::uint8_t> received(dataSize + 1);
        line.link.ReadBinary(received, 1000ms);
        EXPECT_EQ(received, expected) << blockSize;
    }
}

TEST(SerialLine, BinaryBlockHasOneBudgetForAllItsReads)
{
    std::array<std::uint8_t, 4> bytes{};
    const std::vector<std::string> trickle{"a", "b", "c", "d"};
    EXPECT_NO_THROW(Line(trickle).link.ReadBinary(bytes, 48ms));
    EXPECT_FAILS(Line(trickle).link.ReadBinary(bytes, 47ms), 0, "Unable to get binary data");
    EXPECT_FAILS(Line({"abc"}).link.ReadBinary(bytes, 1000ms), 0, "Timeout during read from device");
}

TEST(SerialLine, DevicePathIsCutToFit)
{
    const std::pair<std::size_t, std::string> kCases[] = {
        {0, "........"}, {1, "\0......."s}, {6, "#path\0.."s}, {8, "#path#\0."s}};
    for (const auto& [size, expected] : kCases) {
        std::string buffer(8, '.');
        Line().link.GetDevicePath({buffer.data(), size});
        EXPECT_EQ(buffer, expected);
    }
}

}  // namespace
