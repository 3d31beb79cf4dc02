// The USB kit: a device object and a pipe object, the same on every system. No operation throws.
//
// A process may hold several connections to one device. They share one open UsbDevice, and whatever would
// pull it from under the others (a reset, a change of configuration) is left out while there are others.
#pragma once

#include "platform/usb/UsbBackend.h"

namespace Orvandel::Platform {

struct SharedUsbDevice;

// The device paths, as they were when the list was made.
using UsbDeviceList = std::vector<std::string>;

struct UsbConfiguration {
    int configurationIndex = 0;
    int interfaceNumber = 0;
    int alternateSetting = 0;
    std::size_t maxTransferSize = 0;  // bytes in one request
};

struct UsbDeviceParameters {
    std::uint32_t options = 0;
    std::uint32_t requestTimeoutMs = 1000;  // of control requests; 0 means none
};

struct UsbVendorRequest {
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

using UsbDeviceDescriptor = std::array<std::uint8_t, 18>;

// One connection to a device.
class CUsbIo {
public:
    CUsbIo() = default;
    ~CUsbIo() { Close(); }
    CUsbIo(const CUsbIo&) = delete;
    CUsbIo& operator=(const CUsbIo&) = delete;

    static std::optional<UsbDeviceList> CreateDeviceList(const Guid& interfaceClass);
    static std::string ErrorText(UsbStatus status);

    UsbStatus Open(const UsbDeviceList& list, std::size_t index);
    void Close();
    bool IsShared() const;  // with another connection of this process

    UsbStatus ResetDevice();
    UsbStatus UnconfigureDevice();
    UsbStatus SetConfiguration(const UsbConfiguration& configuration);
    UsbStatus GetDeviceParameters(UsbDeviceParameters& result) const;
    UsbStatus SetDeviceParameters(const UsbDeviceParameters& newParameters);

    UsbStatus ClassOrVendorOutRequest(const UsbVendorRequest& request, std::span<std::uint8_t> data);
    UsbStatus ClassOrVendorInRequest(const UsbVendorRequest& request, std::span<std::uint8_t> buffer);
    UsbStatus GetDeviceDescriptor(UsbDeviceDescriptor& descriptor);
    UsbTransferResult GetStringDescriptor(std::span<std::uint8_t> buffer, std::uint8_t index,
                                          std::uint16_t languageId);

private:
    UsbTransferResult Control(const UsbSetupPacket& setup, std::span<std::uint8_t> data);

    std::shared_ptr<SharedUsbDevice> shared;
    UsbDeviceParameters parameters;
};

// One bulk endpoint of a configured device. A transfer that is not complete in time is cancelled.
class CUsbIoPipe {
public:
    UsbStatus Bind(const UsbDeviceList& list, std::size_t index, std::uint8_t endpointAddress);
    void Close() { shared.reset(); }

    UsbTransferResult ReadSync(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout);
    UsbTransferResult WriteSync(std::span<const std::uint8_t> data, std::chrono::milliseconds timeout);
    UsbStatus AbortPipe();

private:
    std::shared_ptr<SharedUsbDevice> shared;
    std::uint8_t endpoint = 0;
};

}  // namespace Orvandel::Platform
