// Things that go wrong on demand, and when:
//   instrument.Inject(Fault::LostBytes(), Moment::MovingScan(3, 2));  // the third and the fourth
//   instrument.Inject(Fault::Reply("ZL\r\n"), Moment::Command("I M"));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace VirtualInstrument {

// Counted from 1, starting when the fault is injected. It strikes `times` occurrences in a row.
struct Moment {
    enum class Kind { Transfer, Command, MovingScan };

    Kind kind = Kind::Transfer;
    std::string prefix{};
    std::size_t occurrence = 1;
    std::size_t times = 1;

    static constexpr std::size_t kForever = 1'000'000'000;

    // Control transfers, bulk writes and bulk reads all count.
    static Moment Transfer(std::size_t number = 1, std::size_t times = 1)
    {
        return {Kind::Transfer, {}, number, times};
    }
    // The prefix "I" takes in "I M" too; "I\r" does not.
    static Moment Command(std::string prefix, std::size_t occurrence = 1, std::size_t times = 1)
    {
        return {Kind::Command, std::move(prefix), occurrence, times};
    }
    static Moment MovingScan(std::size_t occurrence = 1, std::size_t times = 1)
    {
        return {Kind::MovingScan, {}, occurrence, times};
    }
};

// A fault at a command is a fault at the transfer that carries it. One that damages a reply takes the bytes
// that are on their way when it strikes a read, and otherwise the next reply.
struct Fault {
    enum class Kind {
        Silence,
        ErrorLine,
        Timeout,
        ShortWrite,
        Unplug,
        Replug,
        Action,
        LostBytes,
        GarbledBytes,
        SplitReply,
        Reply,
        RawBlock,
        BadHeadSync,
        BadTailSync,
    };

    Kind kind = Kind::Silence;
    std::optional<std::size_t> at{};
    std::size_t count = 0;
    std::string bytes{};
    std::function<void()> action{};

    // A new kind is carried out either on the transfer itself, in Instrument.cpp, or on a reply, in Wire.cpp.
    // The compiler names each switch that has not yet been told which.
    bool DamagesReply() const
    {
        switch (kind) {
        case Kind::Silence:
        case Kind::ErrorLine:
        case Kind::Timeout:
        case Kind::ShortWrite:
        case Kind::Unplug:
        case Kind::Replug:
        case Kind::Action:
            return false;
        case Kind::LostBytes:
        case Kind::GarbledBytes:
        case Kind::SplitReply:
        case Kind::Reply:
        case Kind::RawBlock:
        case Kind::BadHeadSync:
        case Kind::BadTailSync:
            return true;
        }
        return false;
    }

    // A write never arrives, a read loses all that was on its way, a control transfer times out.
    static Fault Silence() { return {.kind = Kind::Silence}; }
    // "E99 injected" in place of carrying a command out, or of what was on its way. A control transfer, which
    // has no reply line, stalls instead.
    static Fault ErrorLine() { return {.kind = Kind::ErrorLine}; }
    // The converter itself does not answer this transfer.
    static Fault Timeout() { return {.kind = Kind::Timeout}; }
    // A write is taken without its last byte.
    static Fault ShortWrite() { return {.kind = Kind::ShortWrite}; }
    // Until Instrument::PlugIn.
    static Fault Unplug() { return {.kind = Kind::Unplug}; }
    // Out and in again at once: open handles are dead, and a new one works.
    static Fault Replug() { return {.kind = Kind::Replug}; }
    // Runs just before the transfer, for instance to pull the sheet out or to kill the lamp.
    static Fault Action(std::function<void()> action)
    {
        return {.kind = Kind::Action, .action = std::move(action)};
    }

    // The command is carried out. Without `at`, or with one beyond the reply, the gap opens in its middle.
    static Fault LostBytes(std::size_t count = 3, std::optional<std::size_t> at = {})
    {
        return {.kind = Kind::LostBytes, .at = at, .count = count};
    }
    // These stand in place of the reply's own from `at` on and, given a period, again after every period.
    static Fault GarbledBytes(std::string bytes, std::size_t at, std::size_t period = 0)
    {
        return {.kind = Kind::GarbledBytes, .at = at, .count = period, .bytes = std::move(bytes)};
    }
    // Byte `at` of the reply begins a new USB block.
    static Fault SplitReply(std::optional<std::size_t> at = {})
    {
        return {.kind = Kind::SplitReply, .at = at};
    }
    // The command is carried out, and answered with exactly these bytes.
    static Fault Reply(std::string bytes) { return {.kind = Kind::Reply, .bytes = std::move(bytes)}; }
    // Likewise, but the bytes are one USB block as it stands, status bytes and all.
    static Fault RawBlock(std::string bytes) { return {.kind = Kind::RawBlock, .bytes = std::move(bytes)}; }

    // In this data record of the next scan.
    static Fault BadHeadSync(std::size_t record = 1) { return {.kind = Kind::BadHeadSync, .at = record}; }
    static Fault BadTailSync(std::size_t record = 1) { return {.kind = Kind::BadTailSync, .at = record}; }
};

}  // namespace VirtualInstrument
