// The USB back end of Windows: SetupAPI finds the devices of the interface class, and WinUSB moves the bytes.
#include "platform/WideText.h"
#include "platform/usb/UsbBackend.h"
#include "platform/windows/backend/UsbFunctions.h"

#include <bit>
#include <map>

namespace Orvandel::Platform {
namespace {

constexpr std::uint8_t kControlEndpoint = 0;
constexpr DWORD kErrorNoSuchDevice = 433;  // newer than the compiler's headers

// The outcome of the system call that has just returned.
UsbStatus ToStatus(BOOL succeeded)
{
    if (succeeded)
        return UsbStatus::Success;
    // Read before any other system call can overwrite the thread's last error. Callers that
    // already know of a failure pass FALSE to come straight here.
    switch (GetLastError()) {
    case ERROR_INVALID_PARAMETER:
        return UsbStatus::InvalidParameter;
    case ERROR_SEM_TIMEOUT:
        return UsbStatus::Timeout;
    // WinUSB reports a stalled endpoint with this general error.
    case ERROR_GEN_FAILURE:
        return UsbStatus::Stall;
    case ERROR_ACCESS_DENIED:  // how WinUSB refuses a second open
    case ERROR_SHARING_VIOLATION:
        return UsbStatus::Busy;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case kErrorNoSuchDevice:
        return UsbStatus::Disconnected;
    default:
        return UsbStatus::Failed;
    }
}

// One device, held through a file handle and the WinUSB handle made from it. Open must succeed
// before the other methods are used. Copying is ruled out because the destructor releases both
// handles. The function table is held by reference and must outlive the device.
class WinUsbDevice final : public UsbDevice {
public:
    explicit WinUsbDevice(const UsbFunctions& system) : system(system) {}
    WinUsbDevice(const WinUsbDevice&) = delete;
    WinUsbDevice& operator=(const WinUsbDevice&) = delete;

    ~WinUsbDevice() override
    {
        // The WinUSB handle was made from the file handle, so it goes first. Each is tested by
        // itself because Open can fail before either exists or between the two.
        if (usb)
            system.free(usb);
        if (file != INVALID_HANDLE_VALUE)
            system.closeHandle(file);
    }

    UsbStatus Open(const std::string& path)
    {
        // WinUSB insists on an overlapped handle, even for synchronous transfers.
        file = system.createFile(ToWideString(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const UsbStatus status = ToStatus(FALSE);
            // A path that leads nowhere gives Disconnected from ToStatus, for example through
            // ERROR_FILE_NOT_FOUND. Before anything was opened that means there is no such device;
            // other errors pass unchanged.
            return status == UsbStatus::Disconnected ? UsbStatus::NoSuchDevice : status;
        }
        // If this fails the file stays open, and the destructor closes it.
        return ToStatus(system.initialize(file, &usb));
    }

    // WinUSB cannot reset a port; resetting every pipe comes nearest.
    UsbStatus Reset() override
    {
        WINUSB_PIPE_INFORMATION pipe{};
        // Walks the pipes of the alternate setting that Configure last chose, until queryPipe
        // refuses an index.
        for (UCHAR index = 0; system.queryPipe(usb, alternate, index, &pipe); ++index) {
            if (!system.resetPipe(usb, pipe.PipeId))
                return ToStatus(FALSE);
        }
        // Running out of pipes is the normal end of the loop and shows only in the last error;
        // another error means that the query itself failed.
        return GetLastError() == ERROR_NO_MORE_ITEMS ? UsbStatus::Success : ToStatus(FALSE);
    }

    // WinUSB keeps the device in its first configuration, and opens its first interface.
    UsbStatus Unconfigure() override { return UsbStatus::Success; }

    UsbStatus Configure(int configurationIndex, int interfaceNumber, int alternateSetting) override
    {
        // Only the first configuration and the first interface can be had here, so other numbers
        // are refused before the device is touched.
        if (configurationIndex != 0 || interfaceNumber != 0)
            return UsbStatus::InvalidParameter;
        // Kept for Reset, which has to name the setting whose pipes it lists.
        alternate = static_cast<UCHAR>(alternateSetting);
        // An entry left from the previous setting would let SetTimeout skip the call for a pipe of
        // the new one.
        timeouts.clear();
        return ToStatus(system.setCurrentAlternateSetting(usb, alternate));
    }

    UsbTransferResult Control(const UsbSetupPacket& setup, std::span<std::uint8_t> data,
                              std::chrono::milliseconds timeout) override
    {
        const auto size = static_cast<USHORT>(data.size());
        // The top bit of the request type gives the direction, so the same buffer serves for
        // sending and receiving.
        const WINUSB_SETUP_PACKET packet{setup.requestType, setup.request, setup.value, setup.index, size};
        return Transfer(kControlEndpoint, timeout, [&](ULONG* count) {
            // A request without a data stage passes null rather than the pointer of an empty span.
            return system.controlTransfer(usb, packet, data.empty() ? nullptr : data.data(), size, count,
                                          nullptr);
        });
    }

    UsbTransferResult BulkRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                               std::chrono::milliseconds timeout) override
    {
        return Transfer(endpoint, timeout, [&](ULONG* count) {
            return system.readPipe(usb, endpoint, buffer.data(), static_cast<ULONG>(buffer.size()), count,
                                   nullptr);
        });
    }

    UsbTransferResult BulkWrite(std::uint8_t endpoint, std::span<const std::uint8_t> data,
                                std::chrono::milliseconds timeout) override
    {
        return Transfer(endpoint, timeout, [&](ULONG* count) {
            // WinUSB's parameter is not const, though a write only reads from the buffer.
            return system.writePipe(usb, endpoint, const_cast<UCHAR*>(data.data()),
                                    static_cast<ULONG>(data.size()), count, nullptr);
        });
    }

    UsbStatus AbortPipe(std::uint8_t endpoint) override { return ToStatus(system.abortPipe(usb, endpoint)); }

private:
    // Sets the time-out first and makes the call only if that worked, so a transfer never runs
    // with the wrong limit. The count is returned whatever the status, so bytes moved before a
    // time-out are still reported.
    template <typename Call>
    UsbTransferResult Transfer(std::uint8_t endpoint, std::chrono::milliseconds timeout, Call&& call)
    {
        ULONG count = 0;
        const UsbStatus status = ToStatus(SetTimeout(endpoint, timeout) && call(&count));
        return {status, count};
    }

    // The time-out is a property of the pipe; setting it costs a trip into the driver.
    bool SetTimeout(std::uint8_t endpoint, std::chrono::milliseconds timeout)
    {
        if (const auto known = timeouts.find(endpoint); known != timeouts.end() && known->second == timeout)
            return true;
        // A value of 0 tells WinUSB to wait without limit.
        auto milliseconds = static_cast<ULONG>(timeout.count());
        if (!system.setPipePolicy(usb, endpoint, PIPE_TRANSFER_TIMEOUT, sizeof milliseconds, &milliseconds))
            return false;
        // Stored only after success, so a refused time-out is tried again at the next transfer.
        timeouts[endpoint] = timeout;
        return true;
    }

    const UsbFunctions& system;
    HANDLE file = INVALID_HANDLE_VALUE;
    WINUSB_INTERFACE_HANDLE usb = nullptr;
    UCHAR alternate = 0;
    // Keyed by endpoint address including the direction bit, so 0x81 and 0x01 have separate
    // entries.
    std::map<std::uint8_t, std::chrono::milliseconds> timeouts;
};

// Gives the path of the interface at one index, or nothing when the list has ended or the details
// cannot be had.
std::optional<std::string> DevicePath(const UsbFunctions& system, HDEVINFO list, const GUID& guid,
                                      DWORD index)
{
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    if (!system.enumDeviceInterfaces(list, nullptr, &guid, index, &entry))
        return std::nullopt;

    DWORD size = 0;
    // This call is expected to fail for want of a buffer; only the size in bytes that it reports
    // matters. With an 8-byte structure and a size of 190, the vector gets 190 / 8 + 1 = 24
    // elements, or 192 bytes. The extra element also keeps detail[0] valid when the size is 0.
    system.getDeviceInterfaceDetail(list, &entry, nullptr, 0, &size, nullptr);
    // The path runs on past the end of the first element.
    std::vector<SP_DEVICE_INTERFACE_DETAIL_DATA_W> detail(size / sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) +
                                                          1);
    // SetupAPI wants the size of the fixed structure here, not that of the whole buffer.
    detail[0].cbSize = sizeof detail[0];
    if (!system.getDeviceInterfaceDetail(list, &entry, detail.data(), size, nullptr, nullptr))
        return std::nullopt;
    // The member is declared with one element; as a pointer it is read up to its terminating zero.
    return ToNarrowString(static_cast<const WCHAR*>(detail[0].DevicePath));
}

}  // namespace

// No value means that the system could not be asked; an empty vector means that it was asked and
// yielded no path.
std::optional<std::vector<std::string>> ListUsbDevices(const Guid& interfaceClass)
{
    const UsbFunctions* system = GetUsbFunctions();
    if (!system)
        return std::nullopt;
    // Relies on Guid having the size and field layout of the Windows GUID.
    const auto guid = std::bit_cast<GUID>(interfaceClass);
    const HDEVINFO list =
        system->getClassDevs(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // This function signals failure with INVALID_HANDLE_VALUE, not with null.
    if (list == INVALID_HANDLE_VALUE)
        return std::nullopt;

    std::vector<std::string> paths;
    // The number of paths found so far is also the next index, and the first index without a path
    // ends the search.
    while (auto path = DevicePath(*system, list, guid, static_cast<DWORD>(paths.size())))
        paths.push_back(std::move(*path));
    system->destroyDeviceInfoList(list);
    return paths;
}

UsbOpenResult OpenUsbDevice(const std::string& path)
{
    const UsbFunctions* system = GetUsbFunctions();
    if (!system)
        return {UsbStatus::Failed, nullptr};
    auto device = std::make_unique<WinUsbDevice>(*system);
    // On failure the device object dies here, and its destructor releases whatever Open had
    // acquired.
    if (const UsbStatus status = device->Open(path); status != UsbStatus::Success)
        return {status, nullptr};
    return {UsbStatus::Success, std::move(device)};
}

}  // namespace Orvandel::Platform
