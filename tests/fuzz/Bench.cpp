/*
 * Turns the bytes of a fuzz input into an instrument model and a planned fault, and measures a
 * sheet through the exported functions. The Take functions read the bytes in a fixed order and the
 * Put functions write example inputs in that same order, so both sides have to change together.
 */
#include "fuzz/Bench.h"

#include "fuzz/Target.h"
#include "lowlevel/ScanRecord.h"
#include "vora.h"

namespace Fuzz {
namespace {

using VirtualInstrument::Fault;
using VirtualInstrument::Firmware;
using VirtualInstrument::Moment;

constexpr Firmware kFirmwares[] = {Firmware::V01_02, Firmware::V00_03, Firmware::V00_06, Firmware::V03_01};

// Count stays last: Choose takes a byte modulo Count, so a new enumerator also changes what
// existing inputs select.
enum class Occasion { Transfer, Command, Scan, MovingScan, Count };
enum class Damage { Split, Garble, GarbleEachRecord, Lose, Reply, RawBlock, Silence, Timeout, Replug, Count };

constexpr int kMostRepeats = 8;

template <typename Choice>
Choice Choose(Input& input)
{
    return static_cast<Choice>(input.Byte() % static_cast<int>(Choice::Count));
}

// Bytes 6, 1, 9 give a Scan (6 % 4 = 2), the second occurrence, and two times (1 + 9 % 8).
Moment TakeMoment(Input& input)
{
    const auto occasion = Choose<Occasion>(input);
    const std::size_t occurrence = 1 + input.Byte();
    const std::size_t times = 1 + input.Byte() % kMostRepeats;
    switch (occasion) {
    case Occasion::Transfer:
        return Moment::Transfer(occurrence, times);
    case Occasion::MovingScan:
        return Moment::MovingScan(occurrence, times);
    default:
        return Moment::Command(occasion == Occasion::Scan ? "S g" : "", occurrence, times);
    }
}

Fault TakeDamage(Input& input)
{
    // All three values are read whatever the damage, so that every kind takes up the same fields
    // and PutFault needs one layout only.
    const auto damage = Choose<Damage>(input);
    const std::size_t at = input.Word();
    const std::string bytes = input.Bytes();
    switch (damage) {
    case Damage::Split:
        return Fault::SplitReply(at);
    case Damage::Garble:
        return Fault::GarbledBytes(bytes, at);
    case Damage::GarbleEachRecord:
        return Fault::GarbledBytes(bytes, at, sizeof(LowLevel::ScanRecord));
    case Damage::Lose:
        // Only the length of the bytes counts here, not their content.
        return Fault::LostBytes(bytes.size(), at);
    case Damage::Reply:
        return Fault::Reply(bytes);
    case Damage::RawBlock:
        return Fault::RawBlock(bytes);
    case Damage::Silence:
        return Fault::Silence();
    case Damage::Timeout:
        return Fault::Timeout();
    default:
        return Fault::Replug();
    }
}

// The skipped count is the occurrence less one, and the zero after it means one time.
std::string PutFault(Occasion occasion, int skipped, Damage damage, unsigned at, std::string_view bytes)
{
    return Put::Byte(occasion) + Put::Byte(skipped) + Put::Byte(0) + Put::Byte(damage) + Put::Word(at) +
           Put::Bytes(bytes);
}

}  // namespace

Model SteadyModel()
{
    return {.noise = 0, .lampDriftPerSecond = 0, .keepsTranscript = false};
}

Model TakeModel(Input& input)
{
    Model model = SteadyModel();
    model.firmware = input.OneOf(kFirmwares);
    model.options = input.Byte();
    return model;
}

std::string PutModel()
{
    return Put::Byte(0) + Put::Byte(Model().options);
}

void TakeFault(Input& input, Instrument& instrument)
{
    // Read in a statement of its own, because C++ leaves the order in which arguments are
    // evaluated open.
    const Moment moment = TakeMoment(input);
    instrument.Inject(TakeDamage(input), moment);
}

std::string PutSplitReply(int commandsBefore)
{
    return PutFault(Occasion::Command, commandsBefore, Damage::Split, 2, "0123456789abcdef\r\n");
}

std::string PutGarbledRecords()
{
    constexpr std::string_view kBeforeRecords = "AS\r\n\x1BTOLM-SCAN\r\n";
    // The two replies take 4 + 12 = 16 bytes, so the noise starts at the unused field of the first
    // record.
    return PutFault(Occasion::MovingScan, 0, Damage::GarbleEachRecord,
                    kBeforeRecords.size() + offsetof(LowLevel::ScanRecord, unusedMiddle), "noise");
}

std::string PutFailedScan()
{
    // Spares the first moving scan and drops three bytes, the length of "gap", from the second.
    return PutFault(Occasion::MovingScan, 1, Damage::Lose, 1000, "gap");
}

void ResetLibrary()
{
    VORA_SetOption("Reset", "All");
}

void Measure(Instrument& instrument, const Sheet& sheet, const Definition& definition, bool preScan)
{
    for (const auto& option : definition)
        VORA_SetOption(option.name.c_str(), option.value.c_str());
    VORA_IsChartInserted();
    instrument.Feed(sheet);
    // A failed pre-scan skips the measurement and fails the check.
    Check((!preScan || VORA_TriggerPreScan() == VORA_OK) && VORA_TriggerMeasurement(1) == VORA_OK,
          "a sound sheet is measured");
}

}  // namespace Fuzz
