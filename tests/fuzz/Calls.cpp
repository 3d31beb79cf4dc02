// The exported functions, in any order and with any texts.
#include "fuzz/Bench.h"
#include "fuzz/Target.h"

#include "DeviceDriver/TOLM/SDK/ServiceOptions.h"
#include "lowlevel/CScannerBase.h"
#include "lowlevel/calibration/FlashImage.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"
#include "virtual-instrument/sheets/ServiceSheet.h"
#include "vora.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Fuzz {
namespace {

using namespace VirtualInstrument;

// Turns the fuzzer's bytes into calls of the library's exported functions, run against a simulated
// instrument. RunCalls takes a model from the input and opens a bench for it, while RunOptions
// keeps one bench with a measured chart for the whole process. Both hand over to MakeCalls, which
// reads one byte for each call, and Make reads that call's arguments from the bytes that follow.
// The Put functions and the seeds write these bytes in the same order as Make reads them, so a
// change on one side needs the same change on the other.
enum class Call {
    // These leave the instrument where it is.
    SetOption,
    GetOption,
    GetResults,
    CheapCount,

    // Shares its value, 3, with CheapCount, so a byte modulo CheapCount reaches just the three
    // calls above, while modulo Count reaches all 17. Byte 20 is GetResults with the first limit
    // (20 % 3 = 2) and IsConnected with the second (20 % 17 = 3).
    IsConnected = CheapCount,
    IsChartInserted,
    PreScan,
    Measure,
    MoveHome,
    GetTexts,
    SetFolder,
    SetHandler,
    Reset,
    Define,
    Feed,
    Pull,
    InjectFault,
    ChangeFlash,
    Count,
};

// A byte picks one of these texts, or, from kOwnText on, announces one of the fuzzer's own.
// clang-format off
constexpr const char* kKeys[] = {
    "ChartType", "ChartSizeX", "NumberOfRows", "NumberOfColumns", "PatchSizeX", "PatchSizeY", "LargeBarSizeX",
    "LargeBarSizeY", "DistToLargeBar", "PhysicalFilter", "MarkerDistance", "DistToFirstField",
    "DistToFirstLineY", "LoggingLevel", "EndlessMeasurement", "MeasurementFlow", "GrayBarInterval",
    "GrayBarChartline", "NumberOfGraybars", "24034", "24043", "24044", "24060", "IlluminationCondition",
    "IlluminationMode", "IlluminationModesKey", "KWPACorrectionEnabled", "Colorimetric.Illumination",
    "Colorimetric.Observer", "Colorimetric.WhiteBase", "Colorimetric.DensityStandard",
    "Colorimetric.DensityFilterMode", "ColorSpaceDescription.Type", "LastAutoDensityFilter",
    "ExtendedErrorInformation", "FirmwareVersion", "Connection", nullptr};
// A byte is an index into the table modulo its length, so a text inserted in the middle changes
// what stored inputs mean. The seeds look texts up by content and follow by themselves. The final
// nullptr is a choice like the others and passes a null pointer to the library.
constexpr const char* kValues[] = {
    "0", "1", "2", "3", "5", "10", "17", "24", "40", "41", "50", "100", "199", "340", "-1", "2147483647",
    "-2147483648", "4.9", "1e-30", "3e38", "-3e38", "nan", "inf", "1 2", " ", "M0", "M1", "M2", "A", "D50",
    "Dxx", "F", "Emission", "TenDegree", "Paper", "Automatic", "DIN", "SPI", "User", "Auto", "Max", "CIELCh",
    "CIELuv", "CIExyY", "HunterLab", "LABzr", "RGB", "CMYK", nullptr};
// clang-format on
constexpr int kOwnText = 0xC0;

// So that a long input is not mistaken for an endless loop.
constexpr int kMostCalls = 64;
// Measured by the instrument's own count of scanning time, not by the clock of the machine that
// runs the test.
constexpr std::chrono::seconds kLongestScanning{60};

// Define and Feed each pick a job with a byte of their own, so the sheet in the instrument need
// not be the one that the options describe.
struct Job {
    Sheet sheet;
    Definition definition;
};

// Indexes the list in Jobs() and is written into seeds as a byte, so both must keep the same
// order.
enum JobIndex { kPlain, kRectangles, kBarcode, kSelfDescribing, kEdgeToEdge, kControlStrip, kServiceSheet };

// Built on first use and then shared by all runs, since the sheets are the same for every input.
const std::vector<Job>& Jobs()
{
    // Generic, because the print functions need not return the same type. A sheet and a definition
    // are all that is kept.
    const auto job = [](const auto& printed) { return Job{printed.sheet, printed.definition}; };
    static const std::vector<Job> jobs = {
        job(PrintChart({.rows = 3, .columns = 3})),
        job(PrintChart({.rows = 1, .columns = 3, .markShape = MarkShape::Rectangle})),
        job(PrintChart({.kind = ChartKind::WithBarcode, .rows = 1, .columns = 3, .barcodeText = "A"})),
        job(PrintChart({.kind = ChartKind::SelfDescribing, .rows = 1, .columns = 3})),
        job(PrintEdgeToEdgeChart({.columns = 3}, {.count = 1}).chart),
        job(PrintControlStrip(kControlStripTypes.front())),
        {ServiceSheet(), {}},
    };
    return jobs;
}

// The result points either into the static table or into storage, so storage must outlive every
// use of it. Storage stays untouched when the table supplies the text, and callers rely on that
// when they compare it with a key. With the 38 entries of kKeys, byte 37 gives the null pointer,
// byte 38 gives "ChartType" again, and bytes from 0xC0 on read a text from the input.
template <std::size_t Count>
const char* TakeText(Input& input, const char* const (&known)[Count], std::string& storage)
{
    const int choice = input.Byte();
    return choice < kOwnText ? known[choice % Count] : (storage = input.Text()).c_str();
}

// The inverse of TakeText. A known text becomes its index, and another one becomes kOwnText
// followed by the text and its terminator. The index is written as it is, so a table must stay
// shorter than kOwnText.
template <std::size_t Count>
std::string PutText(const char* const (&known)[Count], std::string_view text)
{
    // The null entry has to be skipped before the comparison, which would otherwise read a string
    // through a null pointer.
    const auto entry = std::ranges::find_if(known, [&](const char* each) { return each && each == text; });
    return entry == std::end(known) ? Put::Byte(kOwnText) + Put::Text(text) : Put::Byte(entry - known);
}

// Checks the range for every caller. A code that is listed but is not VORA_OK is an ordinary
// refusal, not a finding.
bool Succeeded(std::int32_t code)
{
    Check(code >= VORA_OK && code <= VORA_ERROR_OTHER, "a call returns one of the listed codes");
    return code == VORA_OK;
}

// On the heap and exactly as long as promised, so that a write beyond it shows.
template <typename Getter>
bool ReadFloats(std::size_t count, Getter getter, std::uint32_t row, std::uint32_t index)
{
    // NAN marks the values as unwritten: a getter that reports success but leaves one of them out
    // fails the check for finite numbers.
    std::vector<float> values(count, NAN);
    const bool succeeded = Succeeded(getter(values.data(), row, index));
    for (const float value : values)
        Check(succeeded ? std::isfinite(value) : value == -1000.0f,
              "a result is a number, a failure is -1000");
    return succeeded;
}

// Takes two bytes, row and index, and tries every getter with them. Only the spectrum decides the
// return value, so an input still counts as successful when one of the other results is refused.
bool GetResults(Input& input)
{
    // Sign extension reaches both ends of the unsigned range: byte 2 is row 2, and byte 0xFF is
    // -1, which becomes 4294967295.
    const std::uint32_t row = static_cast<std::int8_t>(input.Byte());
    const std::uint32_t index = static_cast<std::int8_t>(input.Byte());
    const auto getDensities = [](float* values, std::uint32_t row, std::uint32_t index) {
        std::uint32_t filter = 0;
        const std::int32_t code = VORA_GetDensities(values, &filter, row, index);
        // The filter is looked at only after a success, as a failed call need not have set it.
        Check(code != VORA_OK || filter < VORA_DENSITIES_SIZE, "the filter is one of the four");
        return code;
    };
    ReadFloats(VORA_SPECTRUM_SIZE, VORA_GetSpectralDensity, row, index);
    ReadFloats(VORA_TRISTIMULUS_SIZE, VORA_GetTriStimulus, row, index);
    ReadFloats(1, VORA_GetDensity, row, index);
    ReadFloats(VORA_DENSITIES_SIZE, getDensities, row, index);
    ReadFloats(VORA_POSITION_SIZE, VORA_GetPosition, row, index);
    VORA_GetNumberOfSamples(row);
    return ReadFloats(VORA_SPECTRUM_SIZE, VORA_GetSpectrum, row, index);
}

// Without a separator the name cannot lead out of the scratch folder.
bool SetFolder(std::string name)
{
    std::erase(name, '/');
    return Succeeded(VORA_SetWorkingDirectory(name.c_str()));
}

void SetHandler(Input& input)
{
    // Besides no handler at all, these are the awkward ones: a handler that calls back into the
    // library, one that resets the library while it is still reporting, and one that throws
    // through it.
    constexpr VORA_ErrorHandler kHandlers[] = {
        nullptr,
        [](const char*, std::int32_t, const char*) { VORA_GetOption("LastError"); },
        [](const char*, std::int32_t, const char*) { ResetLibrary(); },
        [](const char*, std::int32_t, const char*) { throw std::runtime_error("from the handler"); },
    };
    VORA_RegisterErrorHandler(input.OneOf(kHandlers));
}

// With a checksum that fits, so that the flows get to work with any calibration that is within its limits.
void ChangeFlash(Input& input, Instrument& instrument)
{
    // A view of the instrument's own memory, so the copy at the end changes what the library reads
    // from the device next.
    const std::span<std::uint8_t> memory = instrument.Memory(2);
    LowLevel::CScannerBase unconnected;
    LowLevel::FlashImage image(unconnected);
    std::ranges::copy(memory, image.Bytes().begin());
    // Any byte offset is possible, also one in the middle of a stored number, which then alters
    // two neighbours at once.
    const int offset = input.Word() % memory.size();
    image.SetFloat(offset, input.Float());
    // Has to follow SetFloat, because the checksum must cover the changed bytes.
    image.WriteChecksumHeader();
    std::ranges::copy(image.Bytes().first(memory.size()), memory.begin());
}

// False when the library answers with a failure.
bool Make(Call call, Input& input, Instrument& instrument, bool mayMove)
{
    // Declared outside the switch, because the pointers from TakeText may point into these strings
    // until the call has returned.
    std::string keyText;
    std::string valueText;
    switch (call) {
    case Call::SetOption: {
        // Key and value are taken in separate statements, since the order in which function
        // arguments are evaluated is not fixed and the bytes must be read key first.
        const char* key = TakeText(input, kKeys, keyText);
        const char* value = TakeText(input, kValues, valueText);
        // Without permission to move, the fuzzer's own key "Reset" is passed over and counts as a
        // success.
        return (!mayMove && keyText == "Reset") || Succeeded(VORA_SetOption(key, value));
    }
    case Call::GetOption: {
        const char* key = TakeText(input, kKeys, keyText);
        // Service option keys are passed over in the same way. An empty answer counts as a
        // failure, and the conversion to std::string requires a pointer that is not null, whatever
        // the key was.
        return (!mayMove && SDK::IsServiceOptionKey(keyText)) || !std::string(VORA_GetOption(key)).empty();
    }
    case Call::GetResults:
        return GetResults(input);
    case Call::IsConnected:
        return Succeeded(VORA_IsConnected());
    case Call::IsChartInserted: {
        const std::int32_t code = VORA_IsChartInserted();
        // An instrument without a chart is a valid answer, so it is accepted before Succeeded sees
        // the code.
        return code == VORA_NO_CHART || Succeeded(code);
    }
    case Call::PreScan:
        return Succeeded(VORA_TriggerPreScan());
    case Call::Measure:
        return Succeeded(VORA_TriggerMeasurement(input.Flag()));
    case Call::MoveHome:
        return Succeeded(VORA_MoveHome());
    case Call::GetTexts:
        return !(std::string(VORA_GetBarcodeText()) + VORA_GetSerialNumber()).empty();
    case Call::SetFolder:
        return SetFolder(input.Text());
    case Call::SetHandler:
        SetHandler(input);
        break;
    case Call::Define:
        // The codes are ignored, so an option that is refused does not make the input count as
        // failed.
        for (const OptionText& option : input.OneOf(Jobs()).definition)
            VORA_SetOption(option.name.c_str(), option.value.c_str());
        break;
    case Call::Feed: {
        constexpr double kSkewStep = 0.0005;
        const Sheet& sheet = input.OneOf(Jobs()).sheet;
        // The signed byte gives a skew from -0.064 to 0.0635, and the seeds' byte 0 feeds the
        // sheet straight.
        instrument.Feed(sheet, {.skew = static_cast<std::int8_t>(input.Byte()) * kSkewStep});
        break;
    }
    case Call::Pull:
        instrument.PullSheet(input.Byte());
        break;
    case Call::InjectFault:
        TakeFault(input, instrument);
        break;
    case Call::ChangeFlash:
        ChangeFlash(input, instrument);
        break;
    default:
        // Only Call::Reset gets here, as the caller keeps the value below Count.
        ResetLibrary();
    }
    return true;
}

bool MakeCalls(Input& input, Instrument& instrument, Call limit)
{
    // Counted from the present reading, because RunOptions uses the same instrument for many
    // inputs.
    const Time end = instrument.TimeSpentScanning() + kLongestScanning;
    bool succeeded = true;
    for (int calls = 0; calls < kMostCalls && input.HasMore() && instrument.TimeSpentScanning() < end;
         ++calls) {
        const auto call = static_cast<Call>(input.Byte() % static_cast<int>(limit));
        // The compound assignment does not short-circuit, so the calls after a failed one are
        // still made.
        succeeded &= Make(call, input, instrument, limit == Call::Count);
    }
    return succeeded;
}

bool RunCalls(Input input)
{
    // Declared before the bench, so the folder is removed only after the bench is gone.
    const TestSupport::ScratchFolder folder;
    const Bench bench(TakeModel(input));
    const bool succeeded = MakeCalls(input, *bench, Call::Count);
    // Done while the bench still exists, since it is destroyed only when the function returns.
    ResetLibrary();
    return succeeded;
}

// Far faster than RunCalls, because the instrument stays open and keeps the chart that it measured once.
bool RunOptions(Input input)
{
    static const struct Measured {
        Measured()
        {
            VORA_SetOption("MeasurementFlow", "1");
            Measure(*bench, Jobs()[kPlain].sheet, Jobs()[kPlain].definition);
            // Remembers each option that has a value after the measurement, so that every run can
            // begin by setting them again. The loop includes the null key.
            for (const char* key : kKeys)
                if (const std::string value = VORA_GetOption(key); !value.empty())
                    options.emplace_back(key, value);
            // These two are appended last, so they override a value read back for the same key
            // when the list is replayed.
            options.emplace_back("IlluminationCondition", "M2");
            options.emplace_back("KWPACorrectionEnabled", "no");
        }
        // The body of a destructor runs before the members are destroyed, so the library is reset
        // while the bench is still there.
        ~Measured() { ResetLibrary(); }

        Bench bench{SteadyModel()};
        std::vector<std::pair<std::string, std::string>> options;
    } measured;

    // Undoes what the previous input changed in these options, since library and instrument live
    // on between runs.
    for (const auto& [key, value] : measured.options)
        VORA_SetOption(key.c_str(), value.c_str());
    return MakeCalls(input, *measured.bench, Call::CheapCount);
}

std::string PutSet(std::string_view key, std::string_view value)
{
    return Put::Byte(Call::SetOption) + PutText(kKeys, key) + PutText(kValues, value);
}

std::string PutGet(std::string_view key)
{
    return Put::Byte(Call::GetOption) + PutText(kKeys, key);
}

// Selects the condition first. The word 0 supplies the two bytes that GetResults takes, so row 0
// and index 0 are read.
std::string PutResults(std::string_view condition = "M2")
{
    return PutSet("IlluminationCondition", condition) + Put::Byte(Call::GetResults) + Put::Word(0);
}

Seeds CallSeeds()
{
    using Put::Byte;
    // The model comes first because RunCalls takes it before any call. The extra options follow
    // Define so that they replace values of the definition, and the last byte is the skew.
    const auto fed = [](JobIndex job, const std::string& options = {}) {
        return PutModel() + Byte(Call::Define) + Byte(job) + options + Byte(Call::IsChartInserted) +
               Byte(Call::Feed) + Byte(job) + Byte(0);
    };
    // The harmless options in between are where a mutation can change the definition of a chart in progress.
    const std::string preScan = Byte(Call::PreScan) + PutSet("24044", "2");
    const std::string pair = Byte(Call::Measure) + Byte(0) + PutSet("EndlessMeasurement", "0");
    const std::string all = Byte(Call::Measure) + Byte(1) + PutResults();
    const std::string fault = Byte(Call::InjectFault) + PutGarbledRecords();
    const std::string retried = Byte(Call::InjectFault) + PutFailedScan();
    // ChangeFlash takes this offset as a word, low byte first: 324 is 0x0144, written as 0x44
    // 0x01.
    constexpr unsigned kSpmOffsetYAt = 324;

    // In the last seed the flash has to change between the model and the chart, so substr cuts off
    // the model bytes that fed() puts in front. Keys that kKeys lacks, such as "24113", are
    // written out as own texts.
    return {
        fed(kPlain, PutSet("PatchSizeX", "6")) + preScan + pair + fault + all + Byte(Call::MoveHome),
        fed(kRectangles, PutSet("MeasurementFlow", "1")) + preScan + all + PutResults("M1"),
        fed(kBarcode, Byte(Call::SetFolder) + Put::Text(".") + PutSet("LoggingLevel", "5")) + preScan + all,
        fed(kSelfDescribing) + fault + preScan + Byte(Call::GetTexts) + all,
        fed(kEdgeToEdge, PutSet("GrayBarInterval", "12")) + preScan + all,
        fed(kRectangles, PutSet("MeasurementFlow", "1")) + preScan + retried + all,
        fed(kEdgeToEdge, PutSet("LoggingLevel", "1")) + preScan + retried + all,
        fed(kControlStrip, PutSet("24044", "1")) + all,
        fed(kServiceSheet) + PutGet("24113") + PutGet("24114"),
        PutModel() + PutGet("24100") + PutGet("24101") + PutGet("24103") + PutGet("24108") + PutGet("24112"),
        PutModel() + PutGet("24102") + PutGet("24104") + PutGet("24107") + PutGet("24109") + PutGet("24111"),
        PutModel() + Byte(Call::ChangeFlash) + Put::Word(kSpmOffsetYAt) + Put::Float(0.5f) +
            fed(kRectangles).substr(PutModel().size()) + Byte(Call::SetHandler) + Byte(1) + preScan + all,
    };
}

// These start directly with a call, without a model, because RunOptions brings its own bench.
Seeds OptionSeeds()
{
    return {
        PutSet("PatchSizeX", "6.25") + PutGet("PatchSizeX") + PutSet("24003", "12") + PutGet("24003"),
        PutSet("24005", "1.5 2.5") + PutGet("24005") + PutGet("KorbuDeviceIdentifier"),
        PutSet("ColorSpaceDescription.Type", "CIEXYZ") + PutSet("Colorimetric.Illumination", "D55") +
            PutSet("Colorimetric.DensityStandard", "ANSIT") + PutResults("M1"),
    };
}

}  // namespace

const Target kCalls{RunCalls, CallSeeds};
const Target kOptions{RunOptions, OptionSeeds};

}  // namespace Fuzz
