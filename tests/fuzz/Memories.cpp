// What the instrument's memories hold: the calibration data as an image and as a text, and the firmware.
#include "fuzz/Bench.h"
#include "fuzz/Target.h"

#include "lowlevel/CScanner.h"
#include "lowlevel/calibration/CalibrationFile.h"
#include "lowlevel/calibration/FlashImage.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/Calibration.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <sstream>

namespace Fuzz {
namespace {

using namespace LowLevel;
namespace Option = VirtualInstrument::Option;

// What a sound instrument sends while its head is over the white tile.
struct TileRecords {
    // Opens a bench only for as long as the recording takes. The records and settings are copied
    // into the members and outlive it.
    explicit TileRecords(std::uint16_t options)
    {
        Model model = SteadyModel();
        model.options = options;
        const Bench bench(model);
        CScanner device;
        device.Init();
        settings = device.GetScanSettings();
        const auto under = [&](LightSource source) {
            constexpr int kCount = 3;
            device.SwitchLightSource(source);
            std::vector<ScanRecord> records = device.MeasureStaticRecords(kCount);
            // Makes sure that there are exactly three records, however many the device delivered.
            records.resize(kCount);
            return records;
        };
        white = under(LightSource::Normal);
        uv = under(LightSource::Uv);
        dark = under(LightSource::Off);
    }

    ScanSettings settings;
    std::vector<ScanRecord> dark, white, uv;
};

// Everything that is computed from calibration data, if they are within their limits.
void UseCalibration(const CalibrationRecord& record)
{
    // Comes first, so that data outside the limits are refused before the engine computes with
    // them.
    FlashImage::CheckCalibLimits(record);

    // Recorded once for each kind of lamp and then reused, as opening an instrument for every
    // input would be slow.
    static const TileRecords laterUvLamp(Option::kFullUv);
    static const TileRecords earlierUvLamp(Option::kUvLamp);
    const TileRecords& tile = record.Has(OptionBit::UvWavelength) ? laterUvLamp : earlierUvLamp;
    SpectralEngine engine;
    engine.Calibration() = record;
    engine.SetScanSettings(tile.settings);
    // The steps build on each other: calibration and settings first, then wavelengths and dark
    // reference, then the white references, and only then the normalizing that uses them.
    engine.ComputePixelWavelengths();
    engine.ComputeDarkReference(tile.dark);

    const ScanHeader header{.calibTime2 = 1, .fwdEndTime = 1, .samplesFwd = 1};
    std::vector<SampleRecord> samples(tile.white.size());
    engine.ComputeWhiteReference(tile.white, CalibrationMode::BeforePair);
    engine.ComputeWhiteReference(tile.white, CalibrationMode::AfterPair);
    engine.NormalizeAllSpectr(tile.white, samples, header, SpectraMode::Pair);
    // Without a UV lamp in the record the remaining steps have nothing to work with.
    if (!record.Has(OptionBit::UvLamp))
        return;
    engine.ComputeUvWhiteRef();
    engine.ComputeUvLedPower(tile.uv, CalibrationMode::BeforePair);
    engine.ComputeUvLedPower(tile.uv, CalibrationMode::AfterPair);
    engine.NormalizeAllSpectr(tile.uv, samples, header, SpectraMode::UvPair);
}

CalibrationRecord Decode(std::string_view bytes)
{
    CScannerBase unconnected;
    FlashImage image(unconnected);
    // Bytes beyond the size of the image are ignored, and a shorter input leaves the rest of the
    // image as it was constructed.
    std::ranges::copy(bytes.substr(0, FlashImage::kSize), image.Bytes().begin());
    // A checksum is written only where the present one does not fit, so mutated data still get as
    // far as the decoder.
    if (!Accepts([&] { image.VerifyChecksum(); }))
        image.WriteChecksumHeader();
    Check(Accepts([&] { image.VerifyChecksum(); }), "a checksum that was just written fits");

    CalibrationRecord record;
    ClearCalibData(record);
    image.DecodeCalibData(record);
    return record;
}

bool RunFlash(Input input)
{
    return Accepts([&] { UseCalibration(Decode(input.Rest())); });
}

Seeds FlashSeeds()
{
    Seeds seeds;
    for (const Model& model :
         {Model{}, Model{.options = Option::kFullUv, .coefficientsPerBand = kMinCalCoeff},
          Model{.options = Option::kUvLamp}, Model{.options = Option::kWide}}) {
        const std::vector<std::uint8_t> memory = VirtualInstrument::CalibrationMemory(model);
        seeds.emplace_back(memory.begin(), memory.end());
    }
    return seeds;
}

bool RunCalibrationFile(Input input)
{
    return Accepts([&] {
        std::istringstream file{std::string(input.Rest())};
        CalibrationRecord record;
        ClearCalibData(record);
        CalibFileRead(file, record);
        UseCalibration(record);

        // A record that passed the computations is also encoded again, which tries the way back
        // from text to image.
        CScannerBase unconnected;
        FlashImage(unconnected).EncodeCalibData(record);
    });
}

Seeds CalibrationFileSeeds()
{
    const TestSupport::ScratchFolder folder;
    Seeds seeds;
    for (const std::string& image : FlashSeeds()) {
        // The library writes the text files itself, so the seeds have the format that
        // CalibFileRead expects.
        CalibFileWrite("calibration.txt", Decode(image));
        seeds.push_back(TestSupport::ReadBytes("calibration.txt"));
    }
    return seeds;
}

// Replaces the last two digits of each line, since hardly a mutation would get past the checksums otherwise.
std::string WithChecksums(Input records)
{
    constexpr std::size_t kDigits = 2;
    TextStream mended;
    mended << std::hex << std::uppercase << std::setfill('0');
    while (records.HasMore()) {
        std::string line = records.Text('\n');
        // A line of fewer than two characters becomes empty, where a plain subtraction would wrap
        // around.
        line.resize(std::max(line.size(), kDigits) - kDigits);
        std::uint8_t sum = 0;
        // Starts behind the two characters of the record type and takes whole pairs only. A pair
        // that is not hexadecimal leaves the byte at 0.
        for (std::size_t at = kDigits; at + kDigits <= line.size(); at += kDigits) {
            std::uint8_t byte = 0;
            std::from_chars(&line[at], &line[at] + kDigits, byte, 16);
            sum += byte;
        }
        // The sum wraps at 256 and its complement is written. For "S0050000766F" the bytes 05, 00,
        // 00, 76 and 6F add up to EA, so the line ends in 15.
        mended << line << std::setw(kDigits) << 0xFF - sum << '\n';
    }
    return mended.str();
}

bool LoadFirmware(const std::string& records)
{
    constexpr int kFirmwareMemory = 4;
    static const Bench bench(SteadyModel());
    CScannerBase device;
    // Reads from a new stream each time, because a load uses the stream up.
    const auto load = [&](FlashImage& image, FlashArea area) {
        std::istringstream file(records);
        return Accepts([&] { image.SRecordLoad(file, "input", area); });
    };
    // Each area gets an image of its own, so loading the second cannot disturb the one that is
    // compared below.
    FlashImage loaded(device);
    FlashImage other(device);
    const bool wasLoaded = load(loaded, FlashArea::Area0);
    load(other, FlashArea::Area1);

    std::istringstream file(records);
    if (!Accepts([&] { other.FirmwareDownload(file, "input"); }))
        return false;
    // A download that was accepted implies that the same records also load into an image, and that
    // both hold the same bytes.
    Check(wasLoaded && std::ranges::equal(bench->Memory(kFirmwareMemory), loaded.Bytes()),
          "the instrument holds what the records say");
    return true;
}

bool RunSRecords(Input input)
{
    // The unmended records go first, so that the checksum test is tried as well. Only the mended
    // ones decide the result.
    LoadFirmware(std::string(input.Rest()));
    return LoadFirmware(WithChecksums(input));
}

Seeds SRecordSeeds()
{
    // The XX at the end of each line is replaced with the checksum.
    return {WithChecksums(Input("S0050000766FXX\nS2080E800001020304XX\nS2060EFFFEA0B0XX\nS2050F0100C0XX\n"
                                "S1051234AABBXX\nS8040E8000XX\n"))};
}

}  // namespace

const Target kFlash{RunFlash, FlashSeeds};
const Target kCalibrationFile{RunCalibrationFile, CalibrationFileSeeds};
const Target kSRecords{RunSRecords, SRecordSeeds};

}  // namespace Fuzz
