/*
 * Takes the host's byte stream apart into framed commands and runs of unframed data, carries them
 * out at once on simulated registers, and dates the replies on a running clock. Receive hands the
 * bytes to TakeFramed or TakeUnframed; a complete frame goes to Execute, which looks it up in
 * kCommands and calls its handler. A handler that needs more data calls Await, and the stream
 * counts as unframed until that many bytes have arrived. Work that takes time must be added to the
 * clock before its reply is sent, since Send stamps each chunk with it.
 */
#include "virtual-instrument/Processor.h"

#include "virtual-instrument/Calibration.h"

#include <algorithm>
#include <utility>

namespace VirtualInstrument {
namespace {

using namespace std::chrono_literals;

constexpr char kEscape = '\x1B';
constexpr Time kStartUpTime = 10ms;
constexpr Time kCommandTime = 1ms;
constexpr std::size_t kProgramMemorySize = 32768;

// "#" stands for a lower-case hexadecimal digit, and "?" for any one character.
std::optional<std::array<int, 4>> Match(std::string_view pattern, std::string_view text)
{
    if (text.size() != pattern.size())
        return std::nullopt;

    // Placeholders fill the fields from left to right, and unused fields stay 0. With "L ? ##",
    // the text "L 0 1f" gives 48, the code of '0', and 31.
    std::array<int, 4> fields{};
    std::size_t field = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == '?') {
            fields[field++] = static_cast<unsigned char>(text[i]);
        } else if (pattern[i] == '#') {
            const std::size_t digit = std::string_view("0123456789abcdef").find(text[i]);
            if (digit == std::string_view::npos)
                return std::nullopt;
            fields[field] = fields[field] * 16 + static_cast<int>(digit);
            if (!pattern.substr(i).starts_with("##"))
                ++field;
        } else if (pattern[i] != text[i]) {
            return std::nullopt;
        }
    }
    return fields;
}

// The check byte of the 1-Wire bus.
std::uint8_t Crc8(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint8_t kReflectedPolynomial = 0x8C;
    std::uint8_t crc = 0;
    // Shifts the lowest bit out first; the single byte 0x01 gives 0x5E.
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? kReflectedPolynomial : 0);
    }
    return crc;
}

}  // namespace

struct Processor::Command {
    std::string_view pattern;
    void (Processor::*carryOut)(const Fields&) = nullptr;
    std::string_view reply{};  // sent afterwards, unless it is empty
};

// Execute takes the first pattern that fits. A reply given here is dated after the handler's work;
// a row without one leaves the answer to its handler.
const Processor::Command Processor::kCommands[] = {
    {"I", &Processor::Identify},
    {"I C", &Processor::TellChipId},
    {"I T", &Processor::TellTime},
    {"I M", &Processor::TellPosition},
    {"L ? ##", &Processor::SwitchLamp},
    {"S t ####", &Processor::SetIntegrationTime, "ZS\r\n"},
    {"S d ####", &Processor::SetDummySamples, "ZSd\r\n"},
    {"S g #### #### #### ####", &Processor::Scan},
    {"T I 0000", nullptr, "ATI\r\nZTI\r\n"},
    {"T S 0000", nullptr, "ATS\r\nZTS\r\n"},
    {"T l ####", &Processor::SetLineChannel, "AT\r\nZT\r\n"},
    {"T m ####", &Processor::SetLineChannel, "AT\r\nZT\r\n"},
    {"T r ####", &Processor::SetLineChannel, "AT\r\nZT\r\n"},
    {"T n ####", &Processor::SetLineFrames, "AT\r\nZT\r\n"},
    {"T M ####", &Processor::MeasureLineSensor},
    {"m H #### 0000", &Processor::SearchHome},
    {"m Y 0000 ####", &Processor::DeclareY, "ZMY\r\n"},
    {"m T #### ####", &Processor::SetMotorCurrent, "ZMT\r\n"},
    {"m F 0000 0000", nullptr, "ZMF\r\n"},
    {"M A #### ####", &Processor::Move},
    {"b # #### ####", &Processor::ReadBlock},
    {"B # #### ####", &Processor::WriteBlock},
    {"E #", &Processor::Erase},
    {"$", &Processor::EnterBootMode},
};

std::string VersionText(Firmware firmware)
{
    constexpr const char* kTexts[] = {"v00.03", "v00.06", "v01.02", "v03.01"};
    return kTexts[static_cast<int>(firmware)];
}

// The model and the scene are held by reference and must outlive the processor. The two program
// memories start out erased, every byte 0xFF.
Processor::Processor(const Model& model, Scene& scene, Listener listener)
    : model(model), scene(scene), listener(std::move(listener)),
      noise(model.seed, model.noise), memories{CalibrationMemory(model),
                                               std::vector<std::uint8_t>(kProgramMemorySize, 0xFF),
                                               std::vector<std::uint8_t>(kProgramMemorySize, 0xFF)}
{
}

// Drops a half-received frame, awaited data and the rest of the work in progress, but keeps the
// memories, the head's position and the challenge count.
Chunks Processor::Reset(Time now)
{
    registers = {};
    input.clear();
    awaitedCount = 0;
    time = now + kStartUpTime;
    SendLine("TOLM ready");
    return std::exchange(output, {});
}

Chunks Processor::Receive(std::string_view bytes, Time now)
{
    // Work queues up behind what is still running: bytes that come at 20 ms, while the processor
    // is busy until 50 ms, are taken up at 51 ms.
    time = std::max(time, now) + kCommandTime;
    // Each pass takes at least one byte, and the mode is checked anew because a command may ask
    // for data that follows in the same transfer.
    while (!bytes.empty()) {
        if (awaitedCount > 0)
            TakeUnframed(bytes);
        else
            TakeFramed(bytes);
    }
    return std::exchange(output, {});
}

State Processor::GetState() const
{
    return {registers, head.x, head.y, scene.HoldsSheet()};
}

void Processor::TakeFramed(std::string_view& bytes)
{
    const char byte = bytes.front();
    bytes.remove_prefix(1);
    // An escape starts a new frame wherever it comes, so the host can recover from a broken one;
    // the fragment is dropped without a reply.
    if (byte == kEscape)
        input.clear();
    input += byte;
    if (byte != '\n')
        return;

    // Emptied before Execute runs, because a command that awaits data collects it in the same
    // buffer.
    const std::string frame = std::exchange(input, {});
    if (frame.front() == kEscape && frame.ends_with("\r\n")) {
        // Both ends have been checked, so there are at least three characters and the length
        // cannot wrap.
        Execute(frame.substr(1, frame.size() - 3));
    } else {
        listener("<data>" + frame);
        SendLine("E01 bad frame");
    }
}

void Processor::TakeUnframed(std::string_view& bytes)
{
    const std::size_t count = std::min(awaitedCount, bytes.size());
    input += bytes.substr(0, count);
    bytes.remove_prefix(count);
    awaitedCount -= count;
    if (awaitedCount == 0) {
        listener("<data>" + input);
        whenAwaitedArrives(std::exchange(input, {}));
    }
}

void Processor::Execute(const std::string& text)
{
    listener(text);
    for (const Command& command : kCommands) {
        if (const auto fields = Match(command.pattern, text)) {
            if (command.carryOut)
                (this->*command.carryOut)(*fields);
            Send(std::string(command.reply));
            return;
        }
    }
    SendLine("E02 unknown command");
}

void Processor::Await(std::size_t count, std::function<void(const std::string&)> then)
{
    awaitedCount = count;
    whenAwaitedArrives = std::move(then);
    // No byte will come to set it off, so an empty block is dealt with at once.
    if (count == 0)
        whenAwaitedArrives("");
}

void Processor::Send(std::string bytes)
{
    if (!bytes.empty())
        output.push_back({time, std::move(bytes)});
}

void Processor::Identify(const Fields&)
{
    SendLine("TOLM Firmware " + VersionText(model.firmware));
}

void Processor::TellChipId(const Fields&)
{
    constexpr std::uint8_t kFamilyCode = 0x28;
    std::array<std::uint8_t, 8> id = {kFamilyCode};
    std::copy(model.chipNumber.begin(), model.chipNumber.end(), id.begin() + 1);
    // Comes before the check byte is worked out, so the id stays valid: a last number byte of 0xBC
    // becomes 0xBD. The garbled id is changed afterwards instead, so its check fails.
    if (model.defects.foreignChipId)
        ++id[6];
    id.back() = Crc8(std::span(id).first(7));
    if (model.defects.garbledChipId)
        ++id.back();

    std::string line = "TOLM Chip ";
    for (std::uint8_t byte : id)
        line += Hex(byte, 2);
    SendLine(line);
}

void Processor::TellTime(const Fields&)
{
    SendLine("TOLM Time " + Hex(time / 1ms, 8));
}

void Processor::SwitchLamp(const Fields& fields)
{
    constexpr std::string_view kStatusLetters = "Krgb";   // in the order of StatusLamp
    constexpr std::string_view kLampLetters = "0123RGB";  // Lamp, then sockets with nothing in them
    const char letter = static_cast<char>(fields[0]);
    const std::size_t colour = kStatusLetters.find(letter);
    const std::size_t socket = kLampLetters.find(letter);

    // With V00_03 these four letters end in the error below, for kLampLetters holds none of them.
    if (colour != std::string_view::npos && model.firmware != Firmware::V00_03) {
        registers.statusLamp = static_cast<StatusLamp>(colour);
    } else if (socket != std::string_view::npos) {
        const Lamp lamp =
            socket <= static_cast<std::size_t>(Lamp::Uv) ? static_cast<Lamp>(socket) : Lamp::Off;
        // Only a change of lamp sets lampOnSince; a new current for the lamp that is already on
        // leaves its age alone.
        if (std::exchange(registers.lamp, lamp) != lamp)
            lampOnSince = time;
        registers.lampCurrent = fields[1];
    } else {
        return SendLine("E03 no such lamp");
    }
    SendLine("ZL");
}

void Processor::SetIntegrationTime(const Fields& fields)
{
    registers.integrationTime = fields[0];
}

void Processor::SetDummySamples(const Fields& fields)
{
    registers.dummySamples = fields[0];
}

// The offset is in the high byte, as sign and magnitude. The three channels share one setting.
void Processor::SetLineChannel(const Fields& fields)
{
    // The mask keeps the sign bit out of the magnitude: 0x8510 gives offset -5 and gain 16.
    const int magnitude = fields[0] >> 8 & 0x7F;
    registers.lineOffset = fields[0] & 0x8000 ? -magnitude : magnitude;
    registers.lineGain = fields[0] & 0xFF;
}

void Processor::SetLineFrames(const Fields& fields)
{
    registers.lineFrames = fields[0];
}

}  // namespace VirtualInstrument
