// The commands that read, erase and write the instrument's memories.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "lowlevel/HexConverter.h"
#include "lowlevel/transport/SerialUsb.h"
#include "platform/Clock.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using HexConverter::Int16ToString;
using HexConverter::Int4ToString;

constexpr std::chrono::milliseconds kFlashBudget{2000};
constexpr std::chrono::milliseconds kPauseBeforeData{100};
constexpr std::size_t kChallengeLength = 4;
constexpr std::size_t kEndMarkerSize = 4;

std::string BlockFields(int memory, int address, std::span<const std::uint8_t> block)
{
    return Int4ToString(memory) + ' ' + Int16ToString(address) + ' ' + Int16ToString(std::ssize(block));
}

}  // namespace

void CScannerBase::SetBootMode()
{
    WrapFailure(ErrorCode::Command, "SetBootMode failed \r\n", [&] {
        Send("$");
        if (extendedCommands) {
            constexpr std::string_view kAcknowledge = "A$";
            Confirm(Expect(kAcknowledge).substr(kAcknowledge.size()));
        }
        Expect("Z$");
    });
}

void CScannerBase::ReadBlockBinary(int memory, int address, std::span<std::uint8_t> destination)
{
    WrapFailure(ErrorCode::Command, "ReadBlockBinary failed \r\n", [&] {
        Send("b " + BlockFields(memory, address, destination));
        Expect("Ab");
        Link().ReadBinary(destination, kReplyBudget);

        std::array<std::uint8_t, kEndMarkerSize> marker{};
        Link().ReadBinary(marker, kReplyBudget);
        if (marker[0] != 'Z' || marker[1] != 'b')
            throw TOLMException(ErrorCode::Command, "wrong ack for ReadBlockBinary cmd\r\n");
    });
}

void CScannerBase::EraseBlock(int memory)
{
    WrapFailure(ErrorCode::Command, "Erase block failed \r\n", [&] {
        const std::string digit = Int4ToString(memory);
        const std::string acknowledge = "AE" + digit;
        Send("E " + digit);
        const std::string line = Expect(acknowledge, kFlashBudget);
        if (extendedCommands)
            Confirm(line.substr(acknowledge.size()));
        Expect("ZE" + digit, kFlashBudget);
    });
}

void CScannerBase::WriteBlockBinary(int memory, int address, std::span<const std::uint8_t> data)
{
    WrapFailure(ErrorCode::Command, "WriteBlockBinary failed \r\n", [&] {
        Send("B " + BlockFields(memory, address, data));
        Platform::Sleep(kPauseBeforeData);
        Link().WriteBinary(data);
        Expect("AB", kFlashBudget);
        Expect("ZB1", kFlashBudget);
    });
}

// Before it destroys anything, the instrument wants four characters back in reverse order.
void CScannerBase::Confirm(std::string_view challenge)
{
    if (challenge.size() < kChallengeLength)
        throw TOLMException(ErrorCode::Inner, "acknowledge too short for a confirmation \r\n");
    challenge = challenge.substr(0, kChallengeLength);
    std::vector<std::uint8_t> response(challenge.rbegin(), challenge.rend());
    response.push_back('\r');
    response.push_back('\n');
    Link().WriteBinary(response);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
