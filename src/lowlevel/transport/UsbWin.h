// The transport on the USB kit. Despite its name it serves every system, because the kit does.
#pragma once

#include "lowlevel/transport/Usb.h"
#include "platform/usb/UsbIo.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// Holds one device handle and its two pipes, which are opened and closed together. Copies of the
// shared pointer from Create share that one connection.
class UsbWin final : public Usb {
public:
    // A virtual call in a destructor runs this class's own Close, while the members still exist.
    // It must not throw.
    ~UsbWin() override { Close(); }

    std::uint16_t GetDeviceCount() const override;
    std::vector<std::string> GetDevicePaths() const override;
    void OpenByIndex(std::uint16_t index) override;
    void OpenBySerialNumber(const std::string& serial) override;
    void Close() override;
    bool IsShared() const override { return device.IsShared(); }
    void VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index, UsbDirection direction,
                       std::span<std::uint8_t> data) override;
    std::size_t ReadSync(UsbPipe pipe, std::span<std::uint8_t> buffer) override;
    std::size_t WriteSync(UsbPipe pipe, std::span<const std::uint8_t> data) override;
    Platform::UsbStatus Abort(UsbPipe pipe) override;
    std::string ReadSerialNumberDescriptor() override;
    std::string GetDevicePath() const override { return devicePath; }

private:
    void Open(const Platform::UsbDeviceList& list, std::size_t index);

    // Declared before the pipes and so destroyed after them, the same order as in Close.
    Platform::CUsbIo device;
    Platform::CUsbIoPipe writePipe;
    Platform::CUsbIoPipe readPipe;
    // Replaced once the device itself has opened, so an open that fails earlier keeps the previous
    // path.
    std::string devicePath;
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
