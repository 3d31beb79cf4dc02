// What the USB kit needs of a system. One back end is chosen at link time: libusb, WinUSB or the virtual
// instrument. No operation throws.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvandel::Platform {

enum class UsbStatus : std::uint32_t {
    Success = 0,
    Failed = 0xE0000001,
    NoSuchDevice,
    AccessDenied,
    Busy,
    AlreadyOpen,
    NotOpen,
    InvalidParameter,
    Timeout,
    Stall,
    Disconnected,
};

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};

// The setup packet of USB 2.0, chapter 9, without its length. Bit 7 of the type means device-to-host.
struct UsbSetupPacket {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

struct UsbTransferResult {
    UsbStatus status = UsbStatus::Success;
    std::size_t count = 0;  // bytes moved
};

// An open device; destroying the object closes it. A system lets a device be open only once, so the kit
// shares one such object between the connections of a process. A time-out of 0 means none.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;

    virtual UsbStatus Reset() = 0;
    virtual UsbStatus Unconfigure() = 0;
    virtual UsbStatus Configure(int configurationIndex, int interfaceNumber, int alternateSetting) = 0;

    virtual UsbTransferResult Control(const UsbSetupPacket& setup, std::span<std::uint8_t> data,
                                      std::chrono::milliseconds timeout) = 0;
    virtual UsbTransferResult BulkRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                                       std::chrono::milliseconds timeout) = 0;
    virtual UsbTransferResult BulkWrite(std::uint8_t endpoint, std::span<const std::uint8_t> data,
                                        std::chrono::milliseconds timeout) = 0;
    virtual UsbStatus AbortPipe(std::uint8_t endpoint) = 0;
};

struct UsbOpenResult {
    UsbStatus status = UsbStatus::Success;
    std::unique_ptr<UsbDevice> device;  // set on success
};

// The paths of the present devices of an interface class, each with the device's serial number between two
// "#". Nothing when the system cannot be asked. Opens no device.
std::optional<std::vector<std::string>> ListUsbDevices(const Guid& interfaceClass);

UsbOpenResult OpenUsbDevice(const std::string& path);

}  // namespace Orvandel::Platform
