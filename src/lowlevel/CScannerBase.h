// The command part of the device object: the connection to one instrument, and one operation per command.
#pragma once

#include "lowlevel/ScanRecord.h"
#include "lowlevel/ScanSettings.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

class SerialUsb;

enum class StatusLed : unsigned {
    Red,    // a failure
    Green,  // ready or parked
    Blue,   // initialising or scanning
    PaperDetection,
};

enum class MotorPower : std::uint8_t { Off, On };

// In microsteps.
struct MotorPosition {
    int x = 0;
    int y = 0;

    bool operator==(const MotorPosition&) const = default;
};

// A family byte, six serial bytes and a check byte.
using ChipId = std::array<std::uint8_t, 8>;

// Rounds halves away from zero. A value that is not finite or is far too large saturates as in Truncate,
// well outside what any command accepts.
int RoundToInt(float value);

// A command fails with a TOLMException that names the command first and the root cause last. Its code is
// ErrorCode::Command unless another is given here. Nothing is retried.
class CScannerBase {
public:
    CScannerBase() = default;
    CScannerBase(const CScannerBase&) = delete;
    CScannerBase& operator=(const CScannerBase&) = delete;

    // Connection. Opening closes the previous connection, resets the instrument and fails with
    // ErrorCode::Open; destroying the object closes the connection.
    void Connect();
    void Open();
    void OpenBySerialNumber(const std::string& serial);
    bool ProbeDevice();  // whether the first instrument can be opened; it then stays open, but is not reset
    void GetDevicePath(std::span<char> buffer) const;  // cut to fit and zero-terminated; empty before an open

    // Waits out whatever a failed command is still sending, so that the next command gets its own reply.
    void DiscardPendingReplies();

    // Identity. The first two fail with ErrorCode::Identity.
    std::string GetSerialNumber();  // of the USB device
    std::string GetId();            // also learns what the firmware can do
    ChipId GetChipId();
    std::string GetTimeInfo();
    static bool IsChipIdCrcValid(const ChipId& chipId);

    // Settings. They are stored first, and stay stored when a command then fails.
    void ApplyScanSettings(const ScanSettings& settings);
    ScanSettings GetScanSettings() const { return scanSettings; }

    // The scan parameter that comes nearest to a sample period; ErrorCode::Inner when there is none.
    int CheckSamplePeriod(int periodMs) const;

    // Lamps.
    void SetStatusLed(StatusLed colour);
    void SetLedOn(LightSource source, std::uint8_t current);
    void SwitchLight(bool on);                   // the source of the settings on, or every source off
    void SwitchLightSource(LightSource source);  // Off, Normal or Uv; any other does nothing

    // Line sensor.
    void SetLineSensorIntegTime();  // that of the settings
    void SetNbrDummySamples(int count);
    void InitCmosLineSensor();
    void SetCmosLineGainAndOffs(int gain, int offset);      // a value out of range is ErrorCode::Inner
    void MeasureCmosSensor(std::span<ScanRecord> records);  // writes each record's lineSensorRaw only

    // Motion, in microsteps.
    MotorPosition GetXYPos();
    void SearchHome();
    void SetYPos(int y);         // declares the present position; nothing moves
    void SetYPosLenient(int y);  // the same, content with any reply but an error
    void SetMotPwr(MotorPower power);
    void MoveAbsXy(int x, int y);
    // How many moves and scans have left for the instrument. One whose reply is then lost has been carried
    // out, unless the instrument answers that it has not.
    std::size_t MovesAndScansSent() const { return movesAndScansSent; }

    // Takes `count` samples while the motors step at their timer values (0 stands still, the sign gives the
    // direction). The dummy records land in the destination first, so it must hold the larger of the two
    // counts. A count out of range or a destination too small is ErrorCode::Inner, and nothing is sent; any
    // other failure is ErrorCode::ScanTransfer.
    void Scan(int count, int timerX, int timerY, std::span<ScanRecord> destination);

    // The instrument's memories. Erasing and writing need the boot mode.
    void SetBootMode();
    void ReadBlockBinary(int memory, int address, std::span<std::uint8_t> destination);
    void EraseBlock(int memory);
    void WriteBlockBinary(int memory, int address, std::span<const std::uint8_t> data);

protected:
    ScanSettings scanSettings;

    bool probeDevices = false;    // Connect first tries the device indices in turn
    std::string usbSerialNumber;  // of the instrument to open; when empty, deviceIndex counts
    std::uint16_t deviceIndex = 0;

private:
    static constexpr std::chrono::milliseconds kReplyBudget{1000};

    SerialUsb& Link();
    SerialUsb& NewLink();
    void Send(std::string_view command);
    std::string Expect(std::string_view prefix, std::chrono::milliseconds budget = kReplyBudget);
    void ExpectMarker(std::string_view section);

    static void CheckNotNegative(int sampleCount);
    void SwitchOn(LightSource source);
    void TransferScan(std::string_view command, std::span<ScanRecord> dummies, std::span<ScanRecord> records,
                      int& transferStep);
    void CheckScanSync(std::span<const ScanRecord> records) const;
    void Confirm(std::string_view challenge);

    // What the firmware that answered last can do.
    bool searchHomeVariant = false;  // wants the second form of the home search
    bool extendedCommands = true;    // has a status lamp, and asks before it erases or boots
    bool scanSyncCheck = true;       // numbers its scan records

    LightSource lastLightSource = LightSource::Off;
    std::shared_ptr<SerialUsb> serialLink;
    std::size_t movesAndScansSent = 0;
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
