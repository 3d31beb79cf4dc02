/*
 * Plays the kernel's part of usbdevfs for virtual instruments. Attach() wraps an instrument in a
 * DeviceNode, describes it to umockdev as text, and ties the node's handler to the path under
 * /dev. From then on each ioctl on that path reaches OnRequest(), which completes it with the
 * error number from Answer(). A transfer is carried out while it is being submitted, but its
 * outcome is written into the caller's URB, which the node holds until a reap request collects it.
 * The flags in KernelDevice are shared with the tests, which set them to choose the answers.
 */
#include "UmockdevTestbed.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <cerrno>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace TestSupport {
namespace {

using VirtualInstrument::Instrument;
using VirtualInstrument::TransferResult;
using VirtualInstrument::TransferStatus;

// A control transfer's buffer begins with its setup packet, and the data stage follows at this
// offset.
constexpr std::size_t kSetupSize = 8;

// A piece of the caller's memory. umockdev writes changes back when the request is completed.
using CallerMemory = std::unique_ptr<UMockdevIoctlData, decltype(&g_object_unref)>;

// Follows the pointer stored at pointerOffset in the parent and gives access to size bytes behind
// it. The caller owns the reference, which the deleter gives back.
CallerMemory Resolve(UMockdevIoctlData* parent, std::size_t pointerOffset, std::size_t size)
{
    return {umockdev_ioctl_data_resolve(parent, pointerOffset, size, nullptr), g_object_unref};
}

template <typename Type>
CallerMemory Argument(UMockdevIoctlClient* client)
{
    return Resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(Type));
}

// The reference is valid only while the memory object lives. Where Argument() is passed in
// directly, that is until the end of the full expression.
template <typename Type>
Type& As(const CallerMemory& memory)
{
    return *reinterpret_cast<Type*>(memory->data);
}

// The device and the configuration descriptor, as the kernel reads them when a device appears.
std::string DescriptorsInHex(Instrument& instrument)
{
    std::ostringstream hex;
    // The high byte of the value selects the kind of descriptor and the low byte its index, so
    // these ask for the device descriptor and for the first configuration.
    for (const std::uint16_t type : {0x0100, 0x0200}) {
        std::array<std::uint8_t, 255> bytes{};
        const std::size_t count = instrument.Control({0x80, 6, type, 0}, bytes).count;
        // The int makes the stream print a number instead of a character, and the width has to be
        // set again for each byte: 10 becomes "0A".
        for (const int byte : std::span(bytes).first(count))
            hex << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << byte;
    }
    return hex.str();
}

// The error is taken by reference because the order in which arguments are evaluated is
// unspecified. A copy of the pointer could be taken before the umockdev call in the other argument
// has set it.
void Check(gboolean succeeded, GError*& error)
{
    if (!succeeded)
        throw std::runtime_error(std::string("umockdev: ") + error->message);
}

}  // namespace

// Answers the requests of usbdevfs. It runs on umockdev's thread while the caller waits in ioctl().
class UmockdevTestbed::DeviceNode {
public:
    explicit DeviceNode(const VirtualInstrument::Model& model) : device(model)
    {
        // The handler keeps the bare address of this node, so the node must not move. The testbed
        // therefore holds its nodes through unique_ptr.
        g_signal_connect(handler, "handle-ioctl", G_CALLBACK(OnRequest), this);
    }
    ~DeviceNode() { g_object_unref(handler); }

    KernelDevice device;
    UMockdevIoctlBase* const handler = umockdev_ioctl_base_new();

private:
    static gboolean OnRequest(UMockdevIoctlBase*, UMockdevIoctlClient* client, DeviceNode* node)
    {
        // Counted before the answer is known, so refused requests and fruitless reaps count as
        // well.
        ++node->device.requestCount;
        const int error = node->Answer(client);
        umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
        return TRUE;
    }

    // An open file belongs to the plugging during which it was opened.
    bool IsAlive(UMockdevIoctlClient* client) const
    {
        // The count is raised by one because a null pointer means that no tag is set. A file first
        // used before any unplugging is tagged 1; after one unplugging the current value is 2, and
        // that file stays dead even when the device is back.
        void* const plugging = GUINT_TO_POINTER(device.instrument.UnplugCount() + 1);
        if (!g_object_get_data(G_OBJECT(client), "plugging"))
            g_object_set_data(G_OBJECT(client), "plugging", plugging);
        return device.instrument.IsPluggedIn() && g_object_get_data(G_OBJECT(client), "plugging") == plugging;
    }

    // These answer 0 or an error number.
    int Answer(UMockdevIoctlClient* client)
    {
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        // Comes before the check for life, so that a transfer which ended with -ENODEV can still
        // be collected after the device has gone.
        if (request == USBDEVFS_REAPURBNDELAY)
            return Reap(client);
        if (!IsAlive(client))
            return ENODEV;

        switch (request) {
        case USBDEVFS_GET_CAPABILITIES:
            // With this capability libusb sends a bulk transfer of any length as one URB instead
            // of splitting it, which suits a node with room for one.
            As<std::uint32_t>(Argument<std::uint32_t>(client)) = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
            return 0;
        case USBDEVFS_GETDRIVER:
            return GetDriver(client);
        case USBDEVFS_IOCTL:
            if (As<usbdevfs_ioctl>(Argument<usbdevfs_ioctl>(client)).ioctl_code != USBDEVFS_DISCONNECT)
                return ENOTTY;
            device.serialDriverBound = false;
            return 0;
        case USBDEVFS_DISCONNECT_CLAIM:
            device.serialDriverBound = false;
            // Detaching the serial driver does not help against another program, so the claim
            // below can still answer EBUSY.
            [[fallthrough]];
        case USBDEVFS_CLAIMINTERFACE:
            return device.serialDriverBound || device.claimedByAnotherProgram ? EBUSY : 0;
        case USBDEVFS_RELEASEINTERFACE:
        case USBDEVFS_SETINTERFACE:
            return 0;
        case USBDEVFS_RESET:
            device.instrument.ResetUsb();
            return 0;
        case USBDEVFS_SUBMITURB:
            return Submit(client);
        case USBDEVFS_DISCARDURB:
            if (!urb)
                return EINVAL;
            // Ends a pending transfer: Reap() withholds the URB while its status is -EINPROGRESS
            // and hands it over after this change.
            As<usbdevfs_urb>(urb).status = -ENOENT;
            return 0;
        default:
            return ENOTTY;
        }
    }

    int GetDriver(UMockdevIoctlClient* client) const
    {
        if (!device.serialDriverBound && !device.claimedByAnotherProgram)
            return ENODATA;
        std::strcpy(As<usbdevfs_getdriver>(Argument<usbdevfs_getdriver>(client)).driver,
                    device.claimedByAnotherProgram ? "usbfs" : "usbserial");
        return 0;
    }

    int Submit(UMockdevIoctlClient* client)
    {
        // Kept beyond this call, since the discard and reap requests that follow work on the same
        // URB.
        urb = Argument<usbdevfs_urb>(client);
        auto& request = As<usbdevfs_urb>(urb);
        const auto size = static_cast<std::size_t>(request.buffer_length);
        const CallerMemory buffer = Resolve(urb.get(), offsetof(usbdevfs_urb, buffer), size);

        const TransferResult result = Transfer(request.endpoint, {buffer->data, size});
        // A failed transfer still counts as submitted, so the failure shows in the URB and not in
        // the answer to the ioctl. For a control transfer the length covers the data stage without
        // the setup packet.
        request.actual_length = static_cast<int>(result.count);
        request.status = result.status == TransferStatus::Done      ? 0
                         : result.status == TransferStatus::Stall   ? -EPIPE
                         : result.status == TransferStatus::Timeout ? -EINPROGRESS
                                                                    : -ENODEV;
        return 0;
    }

    TransferResult Transfer(std::uint8_t endpoint, std::span<std::uint8_t> bytes)
    {
        if (endpoint == VirtualInstrument::kInEndpoint)
            return device.instrument.BulkRead(bytes);
        if (endpoint == VirtualInstrument::kOutEndpoint)
            return device.instrument.BulkWrite(bytes);
        if (endpoint != 0)
            return {TransferStatus::Stall};
        // Setup words are little-endian: the bytes 0x00 0x01 give 0x0100.
        const auto word = [&](std::size_t at) {
            return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
        };
        return device.instrument.Control({bytes[0], bytes[1], word(2), word(4)}, bytes.subspan(kSetupSize));
    }

    int Reap(UMockdevIoctlClient* client)
    {
        if (!urb || As<usbdevfs_urb>(urb).status == -EINPROGRESS)
            return EAGAIN;
        // The caller gets back the address of its own URB, by which libusb recognises the
        // transfer. Only then is the slot freed.
        umockdev_ioctl_data_set_ptr(Argument<void*>(client).get(), 0, urb.get());
        urb.reset();
        return 0;
    }

    CallerMemory urb{nullptr, g_object_unref};  // transfers are synchronous, so there is at most one
};

UmockdevTestbed::UmockdevTestbed() : testbed(umockdev_testbed_new())
{
    if (!umockdev_in_mock_environment())
        throw std::runtime_error("start this program through umockdev-wrapper");
}

UmockdevTestbed::~UmockdevTestbed()
{
    // Runs before the nodes are destroyed as members, so the testbed goes first and the handlers'
    // owners after it.
    g_object_unref(testbed);
}

KernelDevice& UmockdevTestbed::Attach(const VirtualInstrument::Model& model, Mark mark)
{
    DeviceNode& node = *nodes.emplace_back(std::make_unique<DeviceNode>(model));
    // Ports count from 1 and device numbers run one ahead: the first device is 1-1 with the node
    // bus/usb/001/002. The returned reference stays valid when further devices are attached,
    // because growing the vector moves only the pointers.
    const std::size_t port = nodes.size();
    std::ostringstream name;
    name << "bus/usb/001/" << std::setw(3) << std::setfill('0') << port + 1;

    std::ostringstream description;
    description << "P: /devices/usb1/1-" << port << "\nN: " << name.str() << "\nE: DEVNAME=/dev/"
                << name.str() << "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
                << (mark == Mark::Instrument ? "E: VORA_INSTRUMENT=1\n" : "")
                << "A: busnum=1\nA: devnum=" << port + 1
                << "\nA: speed=12\nA: bConfigurationValue=1\nA: serial=" << model.usbSerialNumber
                << "\nH: descriptors=" << DescriptorsInHex(node.device.instrument) << "\n";

    GError* error = nullptr;
    Check(umockdev_testbed_add_from_string(testbed, description.str().c_str(), &error), error);
    Check(umockdev_testbed_attach_ioctl(testbed, ("/dev/" + name.str()).c_str(), node.handler, &error),
          error);
    return node.device;
}

}  // namespace TestSupport
