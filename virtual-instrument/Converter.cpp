/*
 * Answers USB control requests and hands out the processor's queued replies as bulk packets.
 * Vendor requests leave their settings in the object, where the caller looks them up to decide
 * whether written bytes reach the processor and when it restarts. The caller fills the queue of
 * pending chunks, Read empties it as the chunks fall due, and a port reset throws it away. Reading
 * is also what moves the clock, either to a chunk's due time or by the latency.
 */
#include "virtual-instrument/Converter.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace VirtualInstrument {
namespace {

using namespace std::chrono_literals;

constexpr int kPacketSize = 64;
constexpr std::string_view kStatus = "\x11\x60";
constexpr Time kLatency = 16ms;

// The request type and the request of a setup packet, as one number.
enum class Request {
    GetDescriptor = 0x8006,
    SetConfiguration = 0x0009,
    SetInterface = 0x010B,
    ResetPort = 0x4000,
    ModemControl = 0x4001,
    FlowControl = 0x4002,
    BaudRate = 0x4003,
    DataFormat = 0x4004,
    GetStatus = 0xC005,
};

// The type goes into the high byte: type 0x40 with request 3 gives 0x4003, BaudRate. A pair
// without an enumerator is still a valid value and ends up in the default branches.
Request RequestOf(const SetupPacket& setup)
{
    return static_cast<Request>(setup.requestType << 8 | setup.request);
}

enum DescriptorType { kDevice = 1, kConfiguration, kString, kInterface, kEndpoint };
enum StringIndex { kLanguages, kManufacturer, kProduct, kSerialNumber };

// The length byte counts itself and the type byte, hence the 2: the device descriptor's body of 16
// bytes gives a length of 18.
std::string MakeDescriptor(DescriptorType type, std::string body)
{
    return std::string{static_cast<char>(body.size() + 2), static_cast<char>(type)} + body;
}

std::string Bytes(std::initializer_list<int> values)
{
    return {values.begin(), values.end()};
}

// Each character gets a zero high byte, which is correct UTF-16 for ASCII text only. Three
// characters make a descriptor of 8 bytes.
std::string StringDescriptor(std::string_view text)
{
    std::string utf16;
    for (char character : text)
        utf16 += {character, '\0'};
    return MakeDescriptor(kString, utf16);
}

// USB 2.0, with the ids 1209:0001 that are set aside for tests.
std::string DeviceDescriptor(bool hasSerialNumber)
{
    return MakeDescriptor(kDevice,
                          Bytes({0x00, 0x02, 0, 0, 0, kPacketSize, 0x09, 0x12, 0x01, 0x00, 0x00, 0x01,
                                 kManufacturer, kProduct, hasSerialNumber ? kSerialNumber : 0, 1}));
}

// Self-powered, with one vendor-specific interface and its two bulk endpoints.
std::string ConfigurationDescriptor()
{
    // The sum of the lengths below: 9 for the configuration, 9 for the interface and 7 for each of
    // two endpoints. It has to change along with them.
    constexpr int kTotalSize = 32;
    constexpr int kBulk = 2;
    std::string bytes = MakeDescriptor(kConfiguration, Bytes({kTotalSize, 0, 1, 1, 0, 0xC0, 0})) +
                        MakeDescriptor(kInterface, Bytes({0, 0, 2, 0xFF, 0xFF, 0xFF, 0}));
    for (int endpoint : {kInEndpoint, kOutEndpoint})
        bytes += MakeDescriptor(kEndpoint, Bytes({endpoint, kBulk, kPacketSize, 0, 0}));
    return bytes;
}

// Returns how many bytes found room.
std::size_t CopyInto(std::span<std::uint8_t> buffer, std::string_view bytes)
{
    return bytes.copy(reinterpret_cast<char*>(buffer.data()), buffer.size());
}

}  // namespace

bool Converter::IsVendorRequest(const SetupPacket& setup)
{
    constexpr int kTypeBits = 0x60;
    constexpr int kVendor = 0x40;
    return (setup.requestType & kTypeBits) == kVendor;
}

TransferResult Converter::Control(const SetupPacket& setup, std::span<std::uint8_t> data)
{
    if (SetUp(setup))
        return {TransferStatus::Done, data.size()};

    // An answer left empty means that the request is unknown, and becomes a stall.
    std::string answer;
    if (RequestOf(setup) == Request::GetDescriptor)
        answer = Descriptor(setup.value);
    else if (RequestOf(setup) == Request::GetStatus)
        answer = kStatus;
    return {answer.empty() ? TransferStatus::Stall : TransferStatus::Done, CopyInto(data, answer)};
}

bool Converter::SetUp(const SetupPacket& setup)
{
    constexpr int kDtrLevel = 0x0001;
    constexpr int kDtrSelected = 0x0100;

    switch (RequestOf(setup)) {
    case Request::ResetPort:
        pending.clear();
        return true;
    case Request::ModemControl:
        // DTR changes only when its select bit is set: 0x0101 raises it and 0x0100 lowers it. Only
        // high to low makes a pulse, so a first 0x0100 makes none.
        if (setup.value & kDtrSelected) {
            const bool wasHigh = std::exchange(dtr, (setup.value & kDtrLevel) != 0);
            resetPulse = wasHigh && !dtr;
        }
        return true;
    case Request::BaudRate:
        // Index 1 with value 2 gives 0x10002, the divisor that the processor expects.
        divisor = unsigned{setup.index} << 16 | setup.value;
        return true;
    case Request::DataFormat:
        format = setup.value;
        return true;
    case Request::FlowControl:
    case Request::SetConfiguration:
    case Request::SetInterface:
        return true;
    default:
        return false;
    }
}

std::string Converter::Descriptor(std::uint16_t typeAndIndex) const
{
    switch (typeAndIndex) {
    case kDevice << 8:
        return DeviceDescriptor(!serialNumber.empty());
    case kConfiguration << 8:
        return ConfigurationDescriptor();
    case kString << 8 | int{kLanguages}:
        return MakeDescriptor(kString, "\x09\x04");  // English
    case kString << 8 | int{kManufacturer}:
        return StringDescriptor("Vora");
    case kString << 8 | int{kProduct}:
        return StringDescriptor("Virtual instrument");
    case kString << 8 | int{kSerialNumber}:
        return serialNumber.empty() ? "" : StringDescriptor(serialNumber);
    default:
        return "";
    }
}

std::size_t Converter::Read(std::span<std::uint8_t> buffer, Clock& clock)
{
    std::size_t size = 0;
    // The window moves with the clock. With chunks due in 10 and 20 ms, the first advances the
    // clock by 10 ms, and the second then lies within the 16 ms as well.
    while (!pending.empty() && pending.front().due <= clock.Now() + kLatency && size < buffer.size()) {
        Chunk& chunk = pending.front();
        // The mark is cleared even when the loop stops here, so the next call starts with this
        // chunk instead of stopping at it again.
        if (std::exchange(chunk.startsBlock, false) && size > 0)
            break;
        clock.AdvanceTo(chunk.due);
        if (chunk.isRawBlock) {
            size = CopyInto(buffer, chunk.bytes);
            pending.pop_front();
            return size;
        }

        // Status bytes open each packet of 64, leaving 62 for data. A chunk of 100 bytes read into
        // a large buffer takes 2 + 62 and then 2 + 38, so 104 in all.
        if (size % kPacketSize == 0)
            size += CopyInto(buffer.subspan(size), kStatus);
        const std::size_t room = kPacketSize - size % kPacketSize;
        const std::size_t count =
            CopyInto(buffer.subspan(size), std::string_view(chunk.bytes).substr(0, room));
        size += count;
        if (chunk.bytes.erase(0, count).empty())
            pending.pop_front();
    }
    if (size > 0)
        return size;

    // With nothing due, the read costs the full latency and yields the status bytes alone, so a
    // caller that polls does make time pass.
    clock.Advance(kLatency);
    return CopyInto(buffer, kStatus);
}

}  // namespace VirtualInstrument
