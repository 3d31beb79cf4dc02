/*
 * Sets up one instrument on construction and answers the simple queries about its state, its
 * results and its stored data. The constructor fills the options and opens the logger before any
 * motion, so that start-up can already use both. Measured rows wait in a vector, and a running
 * index hands them out in order.
 */
#include "highlevel/Gridhawk.h"

#include "chart/MarkOffsetSetting.h"
#include "highlevel/Switches.h"
#include "lowlevel/SheetPath.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

constexpr float kFirstPaperDetectionXMm = 40.0f;
constexpr float kClearFeedYMm = -50.0f;  // frees a sheet that the rollers hold short of the sensor

}  // namespace

Gridhawk::Gridhawk(Generic::EventListener* /*listener*/, std::uint32_t /*contextId*/)
    : options(std::make_shared<ConfigurationData>("GridhawkProperties"))
{
    recognizer.SetReplay(switches.scanSimulation);
    StoreDefaults();
    Logger::Instance().SetOptionStore(options);
    SetWorkingDirectory(".");

    if (!switches.AnySimulation())
        StartInstrument();
    StoreDeviceFacts();
}

Gridhawk::~Gridhawk()
{
    Logger::DeleteInstance();
    Chart::MarkOffsetSetting::FreeInstance();
}

void Gridhawk::StartInstrument()
{
    try {
        device.Init();
        MoveTo(kFirstPaperDetectionXMm, 0.0f);
        // The sensor is read before this move begins, with the head still at x = 40.
        MoveTo(0.0f, device.DetectPaper() ? LowLevel::kEjectYMm : kClearFeedYMm);
        // From here y counts from wherever the feed has ended.
        device.SetYPosMm(0.0f);
        device.GetXYPosMm();
        device.Park();
    } catch (const TOLMException& failure) {
        // The rethrow makes construction fail, so no half-started object is left to a caller.
        SetStatusLedForError(failure.GetErrorCode());
        throw;
    }
}

void Gridhawk::SetWorkingDirectory(const std::string& folder)
{
    workingDirectory = folder;
    Logger::Instance().SetPath(folder, switches.scanSimulation ? "Sim_" : "Log_");
}

bool Gridhawk::IsConnected()
{
    if (switches.AnySimulation())
        return true;

    // Stays false when the id query fails, and fails again after one reconnect.
    bool answers = false;
    BestEffort([&] {
        if (!BestEffort([&] { device.GetId(); })) {
            device.Connect();
            device.GetId();
        }
        answers = !device.GetId().empty();
    });
    return answers;
}

std::string Gridhawk::GetFirmwareVersion()
{
    const std::string identity = device.GetId();
    // With "Head v2.1" the result is "v2.1"; without a 'v' the whole identity is returned.
    const std::size_t version = identity.rfind('v');
    return version == std::string::npos ? identity : identity.substr(version);
}

void Gridhawk::GetUsbSerialNumber(std::span<char> buffer)
{
    device.GetDevicePath(buffer);
}

bool Gridhawk::IsRowAvailable() const
{
    // Strip fields may outnumber the rows defined, so the row count does not limit them.
    const bool withinChart = rowsAreStripFields || std::ssize(measuredRows) <= RowCount();
    return withinChart && deliveredRows < measuredRows.size();
}

RowResults Gridhawk::GetRowResults()
{
    if (deliveredRows >= measuredRows.size())
        throw TOLMException(ErrorCode::RowNotMeasured, "Row not yet measured");
    // Moves the row out but keeps its slot, so each row can be fetched once and the index stays
    // valid.
    return std::move(measuredRows[deliveredRows++]);
}

void Gridhawk::AddSpectrumCorrection(std::shared_ptr<SpectrumConverter> converter)
{
    defaultConverter.Append(std::move(converter));
}

void Gridhawk::RemoveSpectrumCorrection(const std::shared_ptr<SpectrumConverter>& converter)
{
    // Matches by name, not by pointer, so the converter must not be null.
    defaultConverter.Remove(converter->GetName());
}

void Gridhawk::SetBinaryData(std::uint16_t key, std::vector<std::uint8_t> bytes)
{
    binaryData[key] = std::move(bytes);
}

std::vector<std::uint8_t> Gridhawk::GetBinaryData(std::uint16_t key) const
{
    const auto block = binaryData.find(key);
    if (block == binaryData.end())
        throw TOLMException(ErrorCode::BinaryDataNotFound, "Binary data not found");
    return block->second;
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
