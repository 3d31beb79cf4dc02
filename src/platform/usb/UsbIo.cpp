#include "platform/usb/UsbIo.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace Orvandel::Platform {

struct SharedUsbDevice {
    std::unique_ptr<UsbDevice> device;  // null once the device is known to be gone
    int connections = 0;                // the CUsbIo objects; pipes do not count
    std::size_t maxTransferSize = 0;    // 0 while the device is not configured

    bool IsConfigured() const { return maxTransferSize > 0; }
};

namespace {

constexpr std::uint8_t kStandardIn = 0x80;
constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kVendorIn = 0xC0;
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint16_t kStringDescriptorType = 0x0300;
constexpr UsbSetupPacket kGetDeviceDescriptor{kStandardIn, kGetDescriptor, 0x0100, 0};
constexpr std::chrono::milliseconds kProbeTimeout{1000};

// By path. Not a local static, which would be gone when the application's exit handlers reopen a device.
std::map<std::string, std::weak_ptr<SharedUsbDevice>> openDevices;

// An instrument that is plugged in again has its old path, but the old handle stays dead. Its holders keep
// failing, as they must: the instrument has forgotten what they told it.
void DropDeadHandle(const std::string& path)
{
    const auto shared = openDevices[path].lock();
    if (!shared || !shared->device)
        return;
    UsbDeviceDescriptor descriptor;
    if (shared->device->Control(kGetDeviceDescriptor, descriptor, kProbeTimeout).status != UsbStatus::Success)
        shared->device.reset();
}

UsbStatus Share(const std::string& path, std::shared_ptr<SharedUsbDevice>& holder)
{
    auto shared = openDevices[path].lock();
    if (!shared || !shared->device) {
        UsbOpenResult opened = OpenUsbDevice(path);
        if (opened.status != UsbStatus::Success)
            return opened.status;
        shared = std::make_shared<SharedUsbDevice>();
        shared->device = std::move(opened.device);
        openDevices[path] = shared;
    }
    holder = std::move(shared);
    return UsbStatus::Success;
}

// Runs an operation on the device of an object, or tells why the object has none.
template <typename Operation>
auto WithDevice(const std::shared_ptr<SharedUsbDevice>& shared, Operation&& operation)
{
    using Result = decltype(operation(*shared->device));
    if (!shared)
        return Result{UsbStatus::NotOpen};
    return shared->device ? operation(*shared->device) : Result{UsbStatus::Disconnected};
}

const char* Describe(UsbStatus status)
{
    switch (status) {
    case UsbStatus::Success:
        return "The operation succeeded.";
    case UsbStatus::NoSuchDevice:
        return "There is no such device.";
    case UsbStatus::AccessDenied:
        return "Access to the device is denied.";
    case UsbStatus::Busy:
        return "The device is in use by another program.";
    case UsbStatus::AlreadyOpen:
        return "The device is already open.";
    case UsbStatus::NotOpen:
        return "The device is not open.";
    case UsbStatus::InvalidParameter:
        return "A parameter is not valid.";
    case UsbStatus::Timeout:
        return "The transfer timed out.";
    case UsbStatus::Stall:
        return "The device refused the request.";
    case UsbStatus::Disconnected:
        return "The device has been disconnected.";
    case UsbStatus::Failed:
        break;
    }
    return "The operation failed.";
}

}  // namespace

std::optional<UsbDeviceList> CUsbIo::CreateDeviceList(const Guid& interfaceClass)
{
    return ListUsbDevices(interfaceClass);
}

std::string CUsbIo::ErrorText(UsbStatus status)
{
    std::array<char, 32> code{};
    std::snprintf(code.data(), code.size(), "Error code 0x%08X: ", static_cast<unsigned>(status));
    return std::string(code.data()) + Describe(status);
}

UsbStatus CUsbIo::Open(const UsbDeviceList& list, std::size_t index)
{
    if (shared)
        return UsbStatus::AlreadyOpen;
    if (index >= list.size())
        return UsbStatus::NoSuchDevice;

    DropDeadHandle(list[index]);
    const UsbStatus status = Share(list[index], shared);
    if (status == UsbStatus::Success)
        ++shared->connections;
    return status;
}

void CUsbIo::Close()
{
    if (shared)
        --shared->connections;
    shared.reset();
}

bool CUsbIo::IsShared() const
{
    return shared && shared->connections > 1;
}

UsbStatus CUsbIo::ResetDevice()
{
    return WithDevice(shared,
                      [&](UsbDevice& device) { return IsShared() ? UsbStatus::Success : device.Reset(); });
}

UsbStatus CUsbIo::UnconfigureDevice()
{
    return WithDevice(shared, [&](UsbDevice& device) {
        if (IsShared())
            return UsbStatus::Success;
        shared->maxTransferSize = 0;
        return device.Unconfigure();
    });
}

UsbStatus CUsbIo::SetConfiguration(const UsbConfiguration& configuration)
{
    return WithDevice(shared, [&](UsbDevice& device) {
        if (IsShared() && shared->IsConfigured())
            return UsbStatus::Success;
        const UsbStatus status = device.Configure(
            configuration.configurationIndex, configuration.interfaceNumber, configuration.alternateSetting);
        if (status == UsbStatus::Success)
            shared->maxTransferSize = configuration.maxTransferSize;
        return status;
    });
}

UsbStatus CUsbIo::GetDeviceParameters(UsbDeviceParameters& result) const
{
    return WithDevice(shared, [&](UsbDevice&) {
        result = parameters;
        return UsbStatus::Success;
    });
}

UsbStatus CUsbIo::SetDeviceParameters(const UsbDeviceParameters& newParameters)
{
    return WithDevice(shared, [&](UsbDevice&) {
        parameters = newParameters;
        return UsbStatus::Success;
    });
}

UsbStatus CUsbIo::ClassOrVendorOutRequest(const UsbVendorRequest& request, std::span<std::uint8_t> data)
{
    return Control({kVendorOut, request.request, request.value, request.index}, data).status;
}

UsbStatus CUsbIo::ClassOrVendorInRequest(const UsbVendorRequest& request, std::span<std::uint8_t> buffer)
{
    return Control({kVendorIn, request.request, request.value, request.index}, buffer).status;
}

UsbStatus CUsbIo::GetDeviceDescriptor(UsbDeviceDescriptor& descriptor)
{
    return Control(kGetDeviceDescriptor, descriptor).status;
}

UsbTransferResult CUsbIo::GetStringDescriptor(std::span<std::uint8_t> buffer, std::uint8_t index,
                                              std::uint16_t languageId)
{
    const auto descriptor = static_cast<std::uint16_t>(kStringDescriptorType | index);
    return Control({kStandardIn, kGetDescriptor, descriptor, languageId}, buffer);
}

UsbTransferResult CUsbIo::Control(const UsbSetupPacket& setup, std::span<std::uint8_t> data)
{
    return WithDevice(shared, [&](UsbDevice& device) {
        if (data.size() > UINT16_MAX)
            return UsbTransferResult{UsbStatus::InvalidParameter};
        return device.Control(setup, data, std::chrono::milliseconds(parameters.requestTimeoutMs));
    });
}

UsbStatus CUsbIoPipe::Bind(const UsbDeviceList& list, std::size_t index, std::uint8_t endpointAddress)
{
    if (index >= list.size())
        return UsbStatus::NoSuchDevice;
    endpoint = endpointAddress;
    return Share(list[index], shared);
}

UsbTransferResult CUsbIoPipe::ReadSync(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout)
{
    return WithDevice(shared, [&](UsbDevice& device) {
        if (!shared->IsConfigured())
            return UsbTransferResult{UsbStatus::NotOpen};
        return device.BulkRead(endpoint, buffer.first(std::min(buffer.size(), shared->maxTransferSize)),
                               timeout);
    });
}

UsbTransferResult CUsbIoPipe::WriteSync(std::span<const std::uint8_t> data, std::chrono::milliseconds timeout)
{
    return WithDevice(shared, [&](UsbDevice& device) {
        if (!shared->IsConfigured())
            return UsbTransferResult{UsbStatus::NotOpen};
        UsbTransferResult total;
        while (total.count < data.size()) {
            const std::size_t size = std::min(data.size() - total.count, shared->maxTransferSize);
            const UsbTransferResult piece =
                device.BulkWrite(endpoint, data.subspan(total.count, size), timeout);
            total = {piece.status, total.count + piece.count};
            if (piece.status != UsbStatus::Success || piece.count < size)
                break;
        }
        return total;
    });
}

UsbStatus CUsbIoPipe::AbortPipe()
{
    return WithDevice(shared, [&](UsbDevice& device) { return device.AbortPipe(endpoint); });
}

}  // namespace Orvandel::Platform
