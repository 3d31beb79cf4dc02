// The instrument's byte stream. The virtual instrument gives the valid replies, and the input damages or
// replaces them.
#include "fuzz/Bench.h"
#include "fuzz/Target.h"

#include "lowlevel/CScanner.h"

#include <array>

namespace Fuzz {
namespace {

using namespace LowLevel;

// Bounds the time that one input can take: RunReplies runs at most this many commands, and
// RunScans takes at most this many faults.
constexpr int kMostSteps = 16;
constexpr int kSpareMemory = 3;
constexpr int kBlockSize = 16;

// An input picks a command by its place in this table, and ReplySeeds writes one seed for each
// place. A new entry at the end gets its seed by itself; one in the middle changes what stored
// inputs mean.
constexpr void (*kCommands[])(CScannerBase&) = {
    [](CScannerBase& device) { device.Connect(); },
    [](CScannerBase& device) { device.GetId(); },
    [](CScannerBase& device) { device.GetChipId(); },
    [](CScannerBase& device) { device.GetTimeInfo(); },
    [](CScannerBase& device) { device.GetSerialNumber(); },
    [](CScannerBase& device) { device.DiscardPendingReplies(); },
    [](CScannerBase& device) { device.ApplyScanSettings(kDefaultScanSettings); },
    [](CScannerBase& device) { device.SetStatusLed(StatusLed::Blue); },
    [](CScannerBase& device) { device.SwitchLightSource(LightSource::Uv); },
    [](CScannerBase& device) { device.InitCmosLineSensor(); },
    [](CScannerBase& device) { device.GetXYPos(); },
    [](CScannerBase& device) { device.SetYPos(1); },
    [](CScannerBase& device) { device.SetYPosLenient(1); },
    [](CScannerBase& device) {
        // The three calls form one entry, so that a move always comes after motor power and the
        // search for home, whatever the input picked before.
        device.SetMotPwr(MotorPower::On);
        device.SearchHome();
        device.MoveAbsXy(1, 1);
    },
    [](CScannerBase& device) {
        std::vector<ScanRecord> records(2);
        device.MeasureCmosSensor(records);
    },
    [](CScannerBase& device) {
        std::vector<ScanRecord> records(kDefaultScanSettings.dummySamples);
        device.Scan(2, 0, 0, records);
    },
    [](CScannerBase& device) {
        std::vector<std::uint8_t> block(kBlockSize);
        device.ReadBlockBinary(kSpareMemory, 0, block);
    },
    [](CScannerBase& device) {
        device.SetBootMode();
        device.EraseBlock(kSpareMemory);
        device.WriteBlockBinary(kSpareMemory, 0, std::array<std::uint8_t, kBlockSize>{});
    },
};

// Single commands, each with a fault.
bool RunReplies(Input input)
{
    // The model is read first, then a command and a fault for each step. ReplySeeds must put its
    // bytes in the same order.
    const Bench bench(TakeModel(input));
    CScannerBase device;
    // The set-up runs before the first fault is taken and outside Accepts, so a failure here
    // leaves the function as an exception instead of counting as a refusal.
    device.Connect();
    device.GetId();
    device.ApplyScanSettings(kDefaultScanSettings);

    bool accepted = true;
    for (int step = 0; step < kMostSteps && input.HasMore(); ++step) {
        const auto command = input.OneOf(kCommands);
        TakeFault(input, *bench);
        // Unlike &&, this runs the command even after an earlier refusal, so later commands meet a
        // device that has already failed once. One refusal is enough to make the result false.
        accepted &= Accepts([&] { command(device); });
    }
    return accepted;
}

Seeds ReplySeeds()
{
    Seeds seeds;
    for (std::size_t command = 0; command < std::size(kCommands); ++command)
        seeds.push_back(PutModel() + Put::Byte(command) + PutSplitReply());
    return seeds;
}

void ScanPair(CScanner& device, SpectraMode mode)
{
    constexpr float kLengthMm = 18;  // enough samples for the check of their order
    const auto calibrate = [&](CalibrationMode when) {
        mode == SpectraMode::Pair ? device.WhiteCalibration(when) : device.UvLedCalibration(when);
    };
    device.SwitchLightSource(mode == SpectraMode::Pair ? LightSource::Normal : LightSource::Uv);
    calibrate(CalibrationMode::BeforePair);
    // The forward scan ends at 18 mm, where the reverse scan starts on its way back to 0. Both lie
    // between the two calibrations, and the normalisation follows when all four steps are done.
    device.ScanToXyPos(kLengthMm, 0, ScanDirection::Forward);
    device.ScanToXyPos(0, 0, ScanDirection::Reverse);
    calibrate(CalibrationMode::AfterPair);
    device.NormalizeSpectra(mode);

    for (const ScanDirection direction : {ScanDirection::Forward, ScanDirection::Reverse}) {
        constexpr float kPatchMm = 6;
        device.NormalizeLineSensor(direction);
        device.GetPatchSampleRange(kLengthMm / 2, direction, Sensor::Line, kPatchMm);
        device.GetXSample(kLengthMm, direction, Sensor::Spectrometer);
    }
}

// The initialisation, a pair of scans under each lamp, and a look for paper, with faults anywhere.
bool RunScans(Input input)
{
    const Bench bench(TakeModel(input));
    // All faults are taken before the device does anything, whereas RunReplies takes one before
    // each command.
    for (int step = 0; step < kMostSteps && input.HasMore(); ++step)
        TakeFault(input, *bench);

    // Nothing that it kept from the last input is read after a full initialisation.
    static CScanner device;
    return Accepts([] {
        constexpr float kPaperXMm = 40;
        device.Init();
        ScanPair(device, SpectraMode::Pair);
        if (device.GetCalibrationRecord().Has(OptionBit::UvLamp))
            ScanPair(device, SpectraMode::UvPair);
        // ScanPair leaves the UV lamp selected when the second pair has run, so the normal lamp is
        // chosen again before the look for paper.
        device.SwitchLightSource(LightSource::Normal);
        device.MoveAbsXyMm(kPaperXMm, 0);
        device.DetectPaper();
    });
}

Seeds ScanSeeds()
{
    constexpr int kAfterReset = 1;
    return {PutModel() + PutSplitReply(kAfterReset), PutModel() + PutGarbledRecords()};
}

}  // namespace

const Target kReplies{RunReplies, ReplySeeds};
const Target kScans{RunScans, ScanSeeds};

}  // namespace Fuzz
