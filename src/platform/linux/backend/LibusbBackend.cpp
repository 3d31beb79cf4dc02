// The USB back end of Linux: udev tells which devices are instruments, and libusb moves the bytes.
//
// The instrument's converter looks like any serial adapter, so a udev rule has to mark it, as an INF file
// does on Windows. A device without the mark is never opened.
#include "platform/usb/UsbBackend.h"

#include <libudev.h>
#include <libusb.h>

#include <algorithm>
#include <cstdlib>

namespace Orvandel::Platform {
namespace {

constexpr const char* kInstrumentProperty = "VORA_INSTRUMENT";

template <auto Release>
struct Releaser {
    void operator()(auto* object) const { Release(object); }
};

template <typename Object, auto Release>
using Owned = std::unique_ptr<Object, Releaser<Release>>;

using Context = Owned<libusb_context, libusb_exit>;
using Handle = Owned<libusb_device_handle, libusb_close>;

struct MarkedDevice {
    std::string path;
    int bus = 0;
    int address = 0;
};

std::string Attribute(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? value : "";
}

std::optional<std::vector<MarkedDevice>> FindMarkedDevices()
{
    const Owned<udev, udev_unref> library(udev_new());
    const Owned<udev_enumerate, udev_enumerate_unref> search(library ? udev_enumerate_new(library.get())
                                                                     : nullptr);
    if (!search || udev_enumerate_add_match_subsystem(search.get(), "usb") < 0 ||
        udev_enumerate_add_match_property(search.get(), kInstrumentProperty, "1") < 0 ||
        udev_enumerate_scan_devices(search.get()) < 0)
        return std::nullopt;

    std::vector<MarkedDevice> found;
    for (auto* entry = udev_enumerate_get_list_entry(search.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        const std::string place = udev_list_entry_get_name(entry);
        const Owned<udev_device, udev_device_unref> device(
            udev_device_new_from_syspath(library.get(), place.c_str()));
        // A rule may mark the device's interfaces along with it.
        const char* type = device ? udev_device_get_devtype(device.get()) : nullptr;
        if (!type || std::string_view(type) != "usb_device")
            continue;
        found.push_back({place + '#' + Attribute(device.get(), "serial") + '#',
                         std::atoi(Attribute(device.get(), "busnum").c_str()),
                         std::atoi(Attribute(device.get(), "devnum").c_str())});
    }
    return found;
}

UsbStatus ToStatus(int result)
{
    switch (result) {
    case LIBUSB_ERROR_INVALID_PARAM:
    case LIBUSB_ERROR_NOT_FOUND:
        return UsbStatus::InvalidParameter;
    case LIBUSB_ERROR_ACCESS:
        return UsbStatus::AccessDenied;
    case LIBUSB_ERROR_NO_DEVICE:
        return UsbStatus::Disconnected;
    case LIBUSB_ERROR_BUSY:
        return UsbStatus::Busy;
    case LIBUSB_ERROR_TIMEOUT:
        return UsbStatus::Timeout;
    case LIBUSB_ERROR_PIPE:
        return UsbStatus::Stall;
    default:
        return result >= 0 ? UsbStatus::Success : UsbStatus::Failed;
    }
}

class LibusbDevice final : public UsbDevice {
public:
    LibusbDevice(Context context, Handle handle) : context(std::move(context)), handle(std::move(handle)) {}
    ~LibusbDevice() override { Release(); }

    // Takes an interface from the kernel's serial driver, but not from another program.
    int Claim(int interfaceNumber)
    {
        if (claimed == interfaceNumber)
            return LIBUSB_SUCCESS;
        Release();
        if (libusb_kernel_driver_active(handle.get(), interfaceNumber) == 1)
            libusb_detach_kernel_driver(handle.get(), interfaceNumber);
        const int result = libusb_claim_interface(handle.get(), interfaceNumber);
        if (result == LIBUSB_SUCCESS)
            claimed = interfaceNumber;
        return result;
    }

    UsbStatus Reset() override { return ToStatus(libusb_reset_device(handle.get())); }

    // The kernel has configured the device. Undoing that would give up the claim, and hand the interface back
    // to the serial driver with the next configuration.
    UsbStatus Unconfigure() override { return UsbStatus::Success; }

    UsbStatus Configure(int configurationIndex, int interfaceNumber, int alternateSetting) override
    {
        int result = SelectConfiguration(configurationIndex);
        if (result == LIBUSB_SUCCESS)
            result = Claim(interfaceNumber);
        if (result == LIBUSB_SUCCESS)
            result = libusb_set_interface_alt_setting(handle.get(), interfaceNumber, alternateSetting);
        return ToStatus(result);
    }

    UsbTransferResult Control(const UsbSetupPacket& setup, std::span<std::uint8_t> data,
                              std::chrono::milliseconds timeout) override
    {
        const int result = libusb_control_transfer(
            handle.get(), setup.requestType, setup.request, setup.value, setup.index, data.data(),
            static_cast<std::uint16_t>(data.size()), static_cast<unsigned>(timeout.count()));
        return {ToStatus(result), static_cast<std::size_t>(std::max(result, 0))};
    }

    UsbTransferResult BulkRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                               std::chrono::milliseconds timeout) override
    {
        int count = 0;
        const int result =
            libusb_bulk_transfer(handle.get(), endpoint, buffer.data(), static_cast<int>(buffer.size()),
                                 &count, static_cast<unsigned>(timeout.count()));
        return {ToStatus(result), static_cast<std::size_t>(count)};
    }

    // libusb has one call for both directions, and only reads the data of an OUT endpoint.
    UsbTransferResult BulkWrite(std::uint8_t endpoint, std::span<const std::uint8_t> data,
                                std::chrono::milliseconds timeout) override
    {
        return BulkRead(endpoint, {const_cast<std::uint8_t*>(data.data()), data.size()}, timeout);
    }

    // Transfers are synchronous, so none is ever pending here.
    UsbStatus AbortPipe(std::uint8_t) override { return UsbStatus::Success; }

private:
    void Release()
    {
        if (claimed)
            libusb_release_interface(handle.get(), *claimed);
        claimed.reset();
    }

    int SelectConfiguration(int index)
    {
        libusb_config_descriptor* descriptor = nullptr;
        int result = libusb_get_config_descriptor(libusb_get_device(handle.get()),
                                                  static_cast<std::uint8_t>(index), &descriptor);
        if (result != LIBUSB_SUCCESS)
            return result;
        const int wanted = descriptor->bConfigurationValue;
        libusb_free_config_descriptor(descriptor);

        int active = 0;
        result = libusb_get_configuration(handle.get(), &active);
        if (result != LIBUSB_SUCCESS || active == wanted)
            return result;
        Release();
        return libusb_set_configuration(handle.get(), wanted);
    }

    Context context;  // our own, so that the application's use of libusb is not disturbed
    Handle handle;
    std::optional<int> claimed;
};

int OpenHandle(libusb_context* context, const MarkedDevice& wanted, libusb_device_handle*& handle)
{
    libusb_device** devices = nullptr;
    const auto count = libusb_get_device_list(context, &devices);
    if (count < 0)
        return static_cast<int>(count);

    int result = LIBUSB_ERROR_NO_DEVICE;
    for (libusb_device* device : std::span(devices, static_cast<std::size_t>(count))) {
        if (libusb_get_bus_number(device) == wanted.bus &&
            libusb_get_device_address(device) == wanted.address) {
            result = libusb_open(device, &handle);
            break;
        }
    }
    libusb_free_device_list(devices, true);
    return result;
}

UsbOpenResult Open(const MarkedDevice& wanted)
{
    libusb_context* newContext = nullptr;
    if (const int result = libusb_init(&newContext); result != LIBUSB_SUCCESS)
        return {ToStatus(result), nullptr};
    Context context(newContext);

    libusb_device_handle* handle = nullptr;
    if (const int result = OpenHandle(context.get(), wanted, handle); result != LIBUSB_SUCCESS)
        return {ToStatus(result), nullptr};
    auto device = std::make_unique<LibusbDevice>(std::move(context), Handle(handle));

    // Linux lets every program open the device. The claim makes the open exclusive, so that we never reset an
    // instrument with which another program is measuring. Any other refusal shows again in Configure.
    if (device->Claim(0) == LIBUSB_ERROR_BUSY)
        return {UsbStatus::Busy, nullptr};
    return {UsbStatus::Success, std::move(device)};
}

}  // namespace

std::optional<std::vector<std::string>> ListUsbDevices(const Guid&)
{
    const auto devices = FindMarkedDevices();
    if (!devices)
        return std::nullopt;
    std::vector<std::string> paths;
    for (const MarkedDevice& device : *devices)
        paths.push_back(device.path);
    return paths;
}

UsbOpenResult OpenUsbDevice(const std::string& path)
{
    for (const MarkedDevice& device : FindMarkedDevices().value_or(std::vector<MarkedDevice>{})) {
        if (device.path == path)
            return Open(device);
    }
    return {UsbStatus::NoSuchDevice, nullptr};
}

}  // namespace Orvandel::Platform
