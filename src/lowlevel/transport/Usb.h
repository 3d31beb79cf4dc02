// The instrument as a USB device: vendor requests, and one bulk endpoint in each direction.
#pragma once

#include "platform/usb/UsbBackend.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

enum class UsbPipe : std::int16_t { WholeDevice, Read, Write };
enum class UsbDirection { HostToDevice, DeviceToHost };

// Transfers block the calling thread. Every failure is an OSException.
class Usb {
public:
    static constexpr std::size_t kMaxTransferSize = 16384;

    static std::shared_ptr<Usb> Create();
    virtual ~Usb() = default;

    // The instruments attached now. These open nothing and never fail.
    virtual std::uint16_t GetDeviceCount() const = 0;
    virtual std::vector<std::string> GetDevicePaths() const = 0;

    // An open object refuses to open again, and so may one whose open failed half-way: close it first.
    virtual void OpenByIndex(std::uint16_t index) = 0;
    virtual void OpenBySerialNumber(const std::string& serial) = 0;
    virtual void Close() = 0;  // resets the USB device; never fails

    // Whether another connection of this process has the same instrument open.
    virtual bool IsShared() const = 0;

    virtual void VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               UsbDirection direction, std::span<std::uint8_t> data) = 0;

    // Both answer the number of bytes moved. There is only one pipe each way, whichever is named.
    virtual std::size_t ReadSync(UsbPipe pipe, std::span<std::uint8_t> buffer) = 0;
    virtual std::size_t WriteSync(UsbPipe pipe, std::span<const std::uint8_t> data) = 0;

    // Cancels the transfers of a pipe, or resets the whole device. Never fails.
    virtual Platform::UsbStatus Abort(UsbPipe pipe) = 0;

    virtual std::string ReadSerialNumberDescriptor() = 0;  // empty when the device has none
    virtual std::string GetDevicePath() const = 0;         // of the last open; it outlasts Close
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
