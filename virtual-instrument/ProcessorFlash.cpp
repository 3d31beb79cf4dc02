/*
 * Carries out the commands that read, write and erase the three memories, and the switch to boot
 * mode, which writing and erasing require. Memory and Block turn a command's numbers into a span
 * and reject what lies outside. Erasing and entering boot mode pass through Confirm, which holds
 * the work back until the host has answered a challenge; with firmware V00_03 they happen at once.
 */
#include "virtual-instrument/Processor.h"

#include <algorithm>

namespace VirtualInstrument {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstMemory = 2;
constexpr Time kEraseTime = 100ms;
constexpr Time kWriteTime = 5ms;

constexpr const char* kOutsideMemory = "E05 no such address";
constexpr const char* kNotInBootMode = "E06 not in boot mode";

}  // namespace

std::span<std::uint8_t> Processor::Memory(int number)
{
    if (number < kFirstMemory || number >= kFirstMemory + std::ssize(memories))
        return {};
    return memories[number - kFirstMemory];
}

// The fields are the memory, the address and the length.
std::optional<std::span<std::uint8_t>> Processor::Block(const Fields& fields)
{
    const std::span<std::uint8_t> memory = Memory(fields[0]);
    // A block may end exactly where the memory does: in 8 KB, address 0x1ff0 takes a length of
    // 0x0010 but not 0x0011.
    if (memory.empty() || fields[1] + fields[2] > std::ssize(memory))
        return std::nullopt;
    return memory.subspan(fields[1], fields[2]);
}

void Processor::ReadBlock(const Fields& fields)
{
    const auto block = Block(fields);
    if (!block)
        return SendLine(kOutsideMemory);
    SendLine("Ab");
    Send({block->begin(), block->end()});
    SendLine("Zb");
}

// An erased byte of 0xFF takes on any value, but 0x3C written over 0xF0 leaves 0x30.
void Processor::WriteBlock(const Fields& fields)
{
    // The data is awaited even for a bad address or outside boot mode; otherwise its bytes would
    // be read as commands. The refusal follows once they are all in.
    Await(fields[2], [this, block = Block(fields)](const std::string& data) {
        if (!block)
            return SendLine(kOutsideMemory);
        if (!registers.bootMode)
            return SendLine(kNotInBootMode);
        SendLine("AB");
        // Writing can only clear bits.
        for (std::size_t i = 0; i < data.size(); ++i)
            (*block)[i] &= static_cast<std::uint8_t>(data[i]);
        time += kWriteTime;
        SendLine("ZB1");
    });
}

void Processor::Erase(const Fields& fields)
{
    const std::span<std::uint8_t> memory = Memory(fields[0]);
    if (memory.empty())
        return SendLine(kOutsideMemory);
    if (!registers.bootMode)
        return SendLine(kNotInBootMode);

    const std::string digit = Hex(fields[0], 1);
    // Copies what it needs, since it may run only when the confirmation arrives, after fields is
    // gone.
    const auto erase = [this, memory, digit] {
        std::fill(memory.begin(), memory.end(), 0xFF);
        time += kEraseTime;
        SendLine("ZE" + digit);
    };
    if (model.firmware != Firmware::V00_03)
        return Confirm("AE" + digit, erase);
    SendLine("AE" + digit);
    erase();
}

void Processor::EnterBootMode(const Fields&)
{
    const auto enter = [this] {
        registers.bootMode = true;
        SendLine("Z$");
    };
    if (model.firmware != Firmware::V00_03)
        return Confirm("A$", enter);
    enter();
}

// The host must answer the challenge backwards. Its four characters differ, so no other order passes.
void Processor::Confirm(const std::string& acknowledge, std::function<void()> then)
{
    constexpr std::string_view kCharacters = "k7Qw3Zp9Lc5Xh2";
    constexpr std::size_t kLength = 4;
    // The start moves on by one character each time and wraps after ten; the first challenge,
    // k7Qw, wants wQ7k and a line end.
    const std::string challenge(
        kCharacters.substr(challengeCount++ % (kCharacters.size() - kLength), kLength));
    const std::string expected = std::string(challenge.rbegin(), challenge.rend()) + "\r\n";

    SendLine(acknowledge + challenge);
    Await(expected.size(), [this, expected, then = std::move(then)](const std::string& response) {
        if (response == expected)
            then();
        else
            SendLine("E07 not confirmed");
    });
}

}  // namespace VirtualInstrument
