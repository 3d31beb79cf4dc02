#include "lowlevel/transport/SerialUsb.h"

#include "common/Exceptions.h"
#include "common/Text.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using std::chrono::milliseconds;

// The converter's vendor requests, and their values.
constexpr std::uint8_t kResetPort = 0;
constexpr std::uint8_t kSetModemLines = 1;  // the high byte selects DTR or RTS, the low byte gives its level
constexpr std::uint16_t kDtrLow = 0x0100;
constexpr std::uint16_t kDtrHigh = 0x0101;
constexpr std::uint16_t kRtsHigh = 0x0202;
constexpr std::uint8_t kSetFlowControl = 2;
constexpr std::uint16_t kRtsCtsHandshake = 0x0100;
constexpr std::uint8_t kSetBaudRate = 3;
constexpr std::uint16_t kDivisorLow = 0x0002;
constexpr std::uint16_t kDivisorHigh = 0x0001;
constexpr std::uint8_t kSetDataFormat = 4;
constexpr std::uint16_t kEightBitsNoParityTwoStopBits = 0x1008;

constexpr std::size_t kPacketSize = 64;
constexpr std::size_t kStatusSize = 2;  // at the start of every packet

constexpr milliseconds kPollTime{16};
constexpr milliseconds kResetPulse{50};
constexpr milliseconds kStartUpBudget{1000};
constexpr milliseconds kDiscardBudget{100};
constexpr milliseconds kQuietBudget{500};
constexpr int kFlushPasses = 5;
constexpr int kMaxBlocksToDiscard = 10000;  // more than the longest scan fills
constexpr int kMaxBlocksPerLine = 22;

// A completion or an information line: its command sends nothing after it.
bool EndsItsAnswer(std::string_view prefix)
{
    return prefix.starts_with('Z') || prefix.starts_with("TOLM");
}

[[noreturn]] void Fail(const std::string& text)
{
    throw CommunicationException(ErrorCode::Inner, text);
}

// Moves the data of all packets together, in place. The last packet may be too short for its own status.
std::span<const std::uint8_t> StripStatus(std::span<std::uint8_t> block)
{
    std::size_t kept = 0;
    for (std::size_t from = kStatusSize; from < block.size(); from += kPacketSize) {
        const std::size_t size = std::min(kPacketSize - kStatusSize, block.size() - from);
        std::memmove(&block[kept], &block[from], size);
        kept += size;
    }
    return block.first(kept);
}

}  // namespace

std::size_t CopyBounded(std::span<char> destination, std::string_view text)
{
    if (!destination.empty())
        destination[text.copy(destination.data(), destination.size() - 1)] = '\0';
    return text.size();
}

SerialUsb::SerialUsb(std::shared_ptr<Usb> transport)
    : usb(std::move(transport)), buffer(Usb::kMaxTransferSize)
{
}

SerialUsb::~SerialUsb()
{
    BestEffort([this] { Close(); });
}

void SerialUsb::OpenBySerial(const std::string& serial)
{
    Close();
    usb->OpenBySerialNumber(serial);
    connected = true;
}

bool SerialUsb::OpenByIndex(std::uint16_t index)
{
    Close();
    connected = BestEffort([&] { usb->OpenByIndex(index); });
    return connected;
}

// Even when not connected: an open that failed half-way has left the transport open.
void SerialUsb::Close()
{
    connected = false;
    usb->Close();
}

void SerialUsb::CheckConnected() const
{
    if (!connected)
        Fail("Connection to device not established");
}

void SerialUsb::SetupLine()
{
    CheckConnected();
    Request(kResetPort, 0);
    Request(kSetBaudRate, kDivisorLow, kDivisorHigh);
    Request(kSetDataFormat, kEightBitsNoParityTwoStopBits);
    Request(kSetFlowControl, 0, kRtsCtsHandshake);
}

void SerialUsb::ResetDevice()
{
    CheckConnected();
    // A restart would wipe the settings and the motor positions on which the other connection relies. RTS is
    // raised all the same, because the port's reset in SetupLine may have dropped it for both.
    if (usb->IsShared())
        return Request(kSetModemLines, kRtsHigh);

    Request(kSetModemLines, kDtrLow);
    Platform::Sleep(kResetPulse);
    Request(kSetModemLines, kDtrHigh);
    Platform::Sleep(kResetPulse);
    Request(kSetModemLines, kDtrLow);
    Request(kSetModemLines, kRtsHigh);

    ReadLine("", kStartUpBudget);
    Write("I");
    DiscardLine();
}

void SerialUsb::Write(std::string_view command)
{
    CheckConnected();
    if (readUnfinished)
        DiscardUntilQuiet();
    const std::string frame = std::string("\x1B").append(command).append("\r\n");
    const std::size_t written =
        usb->WriteSync(UsbPipe::Write, {reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()});
    if (written != frame.size())
        Fail(Concat("Could only write ", written, " of ", frame.size(), " bytes."));
}

void SerialUsb::WriteBinary(std::span<const std::uint8_t> data)
{
    CheckConnected();
    WriteRaw(data);
}

std::size_t SerialUsb::WriteRaw(std::span<const std::uint8_t> data)
{
    usb->WriteSync(UsbPipe::Write, data);
    return data.size();
}

std::string SerialUsb::ReadLine(std::string_view expectedPrefix, milliseconds budget)
{
    CheckConnected();
    std::string line;
    do
        line = ReadWholeLine(expectedPrefix, budget);
    while (IsLateReply(line, expectedPrefix));

    if (line.starts_with('E'))
        Fail("Exx error: \n" + line + "\n");
    if (!line.starts_with(expectedPrefix)) {
        Flush();
        Fail("Ack error: " + line.substr(0, 2) + "\n");
    }
    return line;
}

void SerialUsb::ReadBinary(std::span<std::uint8_t> destination, milliseconds budget)
{
    CheckConnected();
    readUnfinished = true;
    for (;;) {
        const std::size_t size = std::min(destination.size(), unread.size());
        std::copy_n(unread.begin(), size, destination.begin());
        unread = unread.subspan(size);
        destination = destination.subspan(size);
        if (destination.empty())
            break;
        if (budget < milliseconds::zero())
            Fail("Unable to get binary data");
        budget -= ReadRaw(budget);
    }
    readUnfinished = false;
}

void SerialUsb::Flush()
{
    readUnfinished = true;
    for (int pass = 0; pass < kFlushPasses; ++pass)
        DiscardBlock();
    readUnfinished = false;
}

void SerialUsb::DiscardUntilQuiet()
{
    CheckConnected();
    readUnfinished = true;
    for (int block = 0; block < kMaxBlocksToDiscard; ++block) {
        Poll(kQuietBudget);
        if (unread.empty()) {
            readUnfinished = false;
            return;
        }
    }
    Fail("The instrument does not stop sending");
}

void SerialUsb::GetDevicePath(std::span<char> destination) const
{
    CopyBounded(destination, usb->GetDevicePath());
}

std::string SerialUsb::ReadSerialNumberDescriptor()
{
    CheckConnected();
    return usb->ReadSerialNumberDescriptor();
}

void SerialUsb::Request(std::uint8_t request, std::uint16_t value, std::uint16_t index)
{
    usb->VendorRequest(request, value, index, UsbDirection::HostToDevice, {});
}

// As Poll, but silence is a failure.
milliseconds SerialUsb::ReadRaw(milliseconds budget)
{
    const milliseconds elapsed = Poll(budget);
    if (unread.empty())
        Fail("Timeout during read from device");
    return elapsed;
}

// Replaces the unread data with the next block that has any, polling at least once. Answers the time spent.
milliseconds SerialUsb::Poll(milliseconds budget)
{
    unread = {};
    milliseconds elapsed{0};
    do {
        unread = StripStatus(std::span(buffer).first(usb->ReadSync(UsbPipe::Read, buffer)));
        elapsed += kPollTime;
    } while (unread.empty() && elapsed + kPollTime <= budget);
    return elapsed;
}

void SerialUsb::DiscardBlock()
{
    Poll(kDiscardBudget);
    unread = {};
}

// And whatever has come with it. The converter sends what it holds whenever its timer runs out, so a line may
// come in several blocks; when it falls silent before the line's end, the next command waits for quiet.
void SerialUsb::DiscardLine()
{
    std::string line;
    readUnfinished = true;
    for (int blocks = 0; blocks < kMaxBlocksPerLine && readUnfinished; ++blocks) {
        Poll(kDiscardBudget);
        if (unread.empty())
            return;
        readUnfinished = !TakeLine(line);
    }
    unread = {};
}

// Spends the budget on it. A read that gives up before the line has begun remembers the reply it waited for,
// if that reply can be told apart and nothing of its command follows it.
std::string SerialUsb::ReadWholeLine(std::string_view expectedPrefix, milliseconds& budget)
{
    std::string line;
    readUnfinished = true;
    try {
        for (int blocks = 1;; ++blocks) {
            if (unread.empty())
                budget -= ReadRaw(budget);
            if (TakeLine(line))
                break;
            if (blocks == kMaxBlocksPerLine)
                Fail("String was not terminated by CR LF (too many retries)");
        }
    } catch (...) {
        if (line.empty() && EndsItsAnswer(expectedPrefix))
            lateReplies.emplace_back(expectedPrefix);
        throw;
    }
    readUnfinished = false;
    return line;
}

// Whether the line is a reply that an earlier read gave up on, and not one for this read. The instrument
// answers in order, so the replies awaited before it can no longer come; nor can any of them once another
// line has come.
bool SerialUsb::IsLateReply(const std::string& line, std::string_view expectedPrefix)
{
    const auto late = std::ranges::find_if(
        lateReplies, [&](const std::string& prefix) { return line.starts_with(prefix); });
    if (late == lateReplies.end() || line.starts_with(expectedPrefix)) {
        lateReplies.clear();
        return false;
    }
    lateReplies.erase(lateReplies.begin(), late + 1);
    return true;
}

// Appends unread data to the line. True when the line's end was among them.
bool SerialUsb::TakeLine(std::string& line)
{
    while (!unread.empty()) {
        const auto character = static_cast<char>(unread.front());
        unread = unread.subspan(1);
        if (character == '\n')
            return true;
        if (character != '\r')
            line += character == '\0' ? '0' : character;
    }
    return false;
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
