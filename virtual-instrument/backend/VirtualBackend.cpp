// The library's clock and USB back end, on the bench.
#include "platform/Clock.h"
#include "platform/usb/UsbBackend.h"
#include "virtual-instrument/backend/Bench.h"

#include <algorithm>

namespace Orvandel::Platform {
namespace {

using std::chrono::milliseconds;
using VirtualInstrument::Bench;
using VirtualInstrument::TransferResult;
using VirtualInstrument::TransferStatus;

bool IsInstrumentClass(const Guid& guid)
{
    return guid.data1 == 0x79CC2267 && guid.data2 == 0x9663 && guid.data3 == 0x4170 &&
           guid.data4 == std::array<std::uint8_t, 8>{0x9E, 0x24, 0x38, 0x6E, 0xCD, 0x2F, 0xBE, 0xCB};
}

// An open handle on one socket. It keeps the instrument's unplug count from the moment of opening,
// and while the present count differs, its calls answer Disconnected. Plugging the instrument in
// again therefore does not revive an old handle; the host has to open a new one.
class VirtualDevice : public UsbDevice {
public:
    explicit VirtualDevice(std::shared_ptr<Bench::Socket> opened)
        : socket(std::move(opened)), instrument(socket->instrument), unplugCount(instrument.UnplugCount())
    {
        // Marks the socket as taken. Socket::IsOpen compares this with the present count, so an
        // unplugging frees the socket without any help from the handle.
        socket->openedAtUnplugCount = unplugCount;
    }

    ~VirtualDevice() override
    {
        // After an unplugging, the socket may already bear the mark of a newer handle, which this
        // one must not clear.
        if (IsAlive())
            socket->openedAtUnplugCount.reset();
    }

    UsbStatus Reset() override
    {
        // A handle from before an unplugging must not reset an instrument that somebody else may
        // have opened since.
        if (IsAlive())
            instrument.ResetUsb();
        return Check(true);
    }

    UsbStatus Unconfigure() override { return Check(true); }

    UsbStatus Configure(int configurationIndex, int interfaceNumber, int alternateSetting) override
    {
        // The instrument is not told of the choice; only the first configuration, interface and
        // setting are accepted.
        return Check(configurationIndex == 0 && interfaceNumber == 0 && alternateSetting == 0);
    }

    UsbTransferResult Control(const UsbSetupPacket& setup, std::span<std::uint8_t> data,
                              milliseconds timeout) override
    {
        return Transfer(true, timeout, [&] {
            return instrument.Control({setup.requestType, setup.request, setup.value, setup.index}, data);
        });
    }

    UsbTransferResult BulkRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                               milliseconds timeout) override
    {
        return Transfer(endpoint == VirtualInstrument::kInEndpoint, timeout,
                        [&] { return instrument.BulkRead(buffer); });
    }

    UsbTransferResult BulkWrite(std::uint8_t endpoint, std::span<const std::uint8_t> data,
                                milliseconds timeout) override
    {
        return Transfer(endpoint == VirtualInstrument::kOutEndpoint, timeout,
                        [&] { return instrument.BulkWrite(data); });
    }

    UsbStatus AbortPipe(std::uint8_t endpoint) override
    {
        // A transfer has ended by the time its call returns, so there is nothing to stop and only
        // the endpoint is checked.
        return Check(endpoint == VirtualInstrument::kInEndpoint ||
                     endpoint == VirtualInstrument::kOutEndpoint);
    }

private:
    bool IsAlive() const { return instrument.UnplugCount() == unplugCount; }

    UsbStatus Check(bool argumentsFit) const
    {
        // A lost connection is reported ahead of wrong arguments.
        if (!IsAlive())
            return UsbStatus::Disconnected;
        return argumentsFit ? UsbStatus::Success : UsbStatus::InvalidParameter;
    }

    // Calls the instrument only if the handle is alive and the arguments fit, then translates its
    // result. A byte count is passed on for Done alone.
    template <typename Run>
    UsbTransferResult Transfer(bool argumentsFit, milliseconds timeout, Run run) const
    {
        if (const UsbStatus status = Check(argumentsFit); status != UsbStatus::Success)
            return {status};

        const TransferResult result = run();
        switch (result.status) {
        case TransferStatus::Done:
            return {UsbStatus::Success, result.count};
        case TransferStatus::Stall:
            return {UsbStatus::Stall};
        case TransferStatus::Timeout:
            // Spends the caller's whole timeout on the shared clock, so that a driver which
            // measures time sees it pass.
            Sleep(timeout);
            return {UsbStatus::Timeout};
        case TransferStatus::Unplugged:
            break;
        }
        return {UsbStatus::Disconnected};
    }

    // The order of these members matters: each is initialised from the one before it. Holding the
    // socket also keeps the referenced instrument in existence.
    std::shared_ptr<Bench::Socket> socket;  // may outlive its bench
    VirtualInstrument::Instrument& instrument;
    unsigned unplugCount;
};

}  // namespace

// Moves the clock that Now reads and that the instruments on the bench were given, so both sides
// share one time.
void Sleep(milliseconds duration)
{
    Bench::GetClock().Advance(duration);
}

std::chrono::microseconds Now()
{
    return Bench::GetClock().Now();
}

std::optional<std::vector<std::string>> ListUsbDevices(const Guid& interfaceClass)
{
    // Another interface class gives an empty list, not an empty optional.
    std::vector<std::string> paths;
    if (IsInstrumentClass(interfaceClass))
        for (const auto& socket : Bench::PresentSockets())
            paths.push_back(socket->path);
    return paths;
}

UsbOpenResult OpenUsbDevice(const std::string& path)
{
    // The sockets are looked up afresh, so a path listed earlier gives NoSuchDevice once its
    // instrument is unplugged.
    for (const auto& socket : Bench::PresentSockets()) {
        if (socket->path != path)
            continue;
        // This has to come before a VirtualDevice is made, whose constructor would overwrite the
        // mark of the open handle.
        if (socket->IsOpen())
            return {UsbStatus::Busy, nullptr};
        return {UsbStatus::Success, std::make_unique<VirtualDevice>(socket)};
    }
    return {UsbStatus::NoSuchDevice, nullptr};
}

}  // namespace Orvandel::Platform
