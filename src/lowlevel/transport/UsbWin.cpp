/*
 * Drives one attached instrument through the USB kit: finds it in a device list, opens and
 * configures it, then moves vendor requests and bulk data. Both ways of opening end in Open, which
 * ties the device handle and the two pipes to the same list entry; reads and writes go through
 * those pipes. Kit failures on these paths become an OSException, whereas GetDevicePaths, Close
 * and Abort do not throw them.
 */
#include "lowlevel/transport/UsbWin.h"

#include "common/Exceptions.h"
#include "common/Text.h"
#include "platform/Thread.h"
#include "platform/WideText.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using Platform::CUsbIo;
using Platform::UsbDeviceList;
using Platform::UsbStatus;

constexpr Platform::Guid kInterfaceClass{
    0x79cc2267, 0x9663, 0x4170, {0x9e, 0x24, 0x38, 0x6e, 0xcd, 0x2f, 0xbe, 0xcb}};
// The transfer limit equals the buffer with which SerialUsb reads, so a full-sized read still
// fits.
constexpr Platform::UsbConfiguration kConfiguration{.configurationIndex = 0,
                                                    .interfaceNumber = 0,
                                                    .alternateSetting = 0,
                                                    .maxTransferSize = Usb::kMaxTransferSize};
// In a USB endpoint address the top bit gives the direction: 0x02 is endpoint 2 towards the
// device, 0x81 is endpoint 1 towards the host.
constexpr std::uint8_t kOutEndpoint = 0x02;
constexpr std::uint8_t kInEndpoint = 0x81;
// A quiet converter still answers a read, so this runs out when it answers nothing at all.
// SerialUsb's budgets do not shorten it.
constexpr std::chrono::milliseconds kReadTimeout{20000};
constexpr std::chrono::milliseconds kWriteTimeout{10000};
// A sound converter completes a vendor request within milliseconds. Without a time-out, one that never does
// would hold the caller for good: the systems take 0 for none.
constexpr std::chrono::milliseconds kVendorRequestTimeout{1000};

constexpr std::size_t kSerialNumberIndexOffset = 16;  // in the device descriptor
constexpr std::size_t kStringBufferSize = 516;
constexpr std::size_t kDescriptorHeaderSize = 2;
constexpr std::uint16_t kAnyLanguage = 0;

void ReportUsbIoError(UsbStatus status, const char* label)
{
    if (status != UsbStatus::Success)
        throw OSException(
            Concat("Error in UsbIo function: \"", label, "\" Error: ", CUsbIo::ErrorText(status)));
}

// Looks at the status first, so the count of a transfer that failed part-way never reaches the
// caller.
std::size_t CountOf(const Platform::UsbTransferResult& transfer, const char* label)
{
    ReportUsbIoError(transfer.status, label);
    return transfer.count;
}

UsbDeviceList CreateDeviceList()
{
    // An empty list counts as success here; OpenBySerialNumber then fails with its own message.
    if (auto list = CUsbIo::CreateDeviceList(kInterfaceClass))
        return std::move(*list);
    throw OSException("Unable to create device list");
}

// The UTF-16 text after the header, up to the first zero character.
std::wstring DescriptorText(std::span<const std::uint8_t> descriptor)
{
    std::wstring text;
    // Takes whole pairs, low byte first, and ignores an odd last byte. The bytes 04 03 41 00 give
    // "A": the header is skipped, 0x41 is taken at 2, and the loop ends at 4.
    for (std::size_t at = kDescriptorHeaderSize; at + 1 < descriptor.size(); at += 2) {
        const auto character = static_cast<wchar_t>(descriptor[at] | descriptor[at + 1] << 8);
        if (character == 0)
            break;
        text += character;
    }
    return text;
}

}  // namespace

// Opens nothing yet. Defined here so that users of Usb need not know the class behind it.
std::shared_ptr<Usb> Usb::Create()
{
    return std::make_shared<UsbWin>();
}

std::uint16_t UsbWin::GetDeviceCount() const
{
    return static_cast<std::uint16_t>(GetDevicePaths().size());
}

std::vector<std::string> UsbWin::GetDevicePaths() const
{
    // A list that cannot be made becomes an empty one, so a count of 0 may also mean that listing
    // failed.
    return CUsbIo::CreateDeviceList(kInterfaceClass).value_or(UsbDeviceList{});
}

void UsbWin::OpenByIndex(std::uint16_t index)
{
    // The list is made afresh, so the index counts the instruments attached now, not those of an
    // earlier GetDevicePaths.
    Open(CreateDeviceList(), index);
}

void UsbWin::OpenBySerialNumber(const std::string& serial)
{
    const UsbDeviceList list = CreateDeviceList();
    for (std::size_t index = 0; index < list.size(); ++index) {
        // The separators make the whole path segment match: "12" is sought as "#12#" and does not
        // hit "#123#". The first match wins, and case matters.
        if (list[index].find('#' + serial + '#') != std::string::npos)
            return Open(list, index);
    }
    throw OSException("Cannot find device with usb serial number '" + serial + "'");
}

// A failure after the first step throws with the device still open; undoing that is left to Close.
void UsbWin::Open(const UsbDeviceList& list, std::size_t index)
{
    if (const UsbStatus status = device.Open(list, index); status != UsbStatus::Success)
        throw OSException(Concat("Unable to open device, usbio error code = ", status));
    devicePath = list[index];

    ReportUsbIoError(device.UnconfigureDevice(), "UnconfigureDevice");
    ReportUsbIoError(device.SetConfiguration(kConfiguration), "SetConfiguration");

    Platform::UsbDeviceParameters parameters;
    // Read first and written back whole, so that every parameter but the request time-out keeps
    // its value.
    ReportUsbIoError(device.GetDeviceParameters(parameters), "GetDeviceParameters");
    parameters.requestTimeoutMs = static_cast<std::uint32_t>(kVendorRequestTimeout.count());
    ReportUsbIoError(device.SetDeviceParameters(parameters), "SetDeviceParameters");

    // Bulk endpoints exist only in a configured device, so binding has to follow SetConfiguration.
    ReportUsbIoError(writePipe.Bind(list, index, kOutEndpoint), "Bind");
    ReportUsbIoError(readPipe.Bind(list, index, kInEndpoint), "Bind");
}

void UsbWin::Close()
{
    // The reset needs the device still open, so it comes first. The statuses are dropped because
    // this also runs from the destructor, and on a transport that is already closed.
    device.ResetDevice();
    writePipe.Close();
    readPipe.Close();
    device.Close();
}

void UsbWin::VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                           UsbDirection direction, std::span<std::uint8_t> data)
{
    if (direction == UsbDirection::DeviceToHost)
        ReportUsbIoError(device.ClassOrVendorInRequest({request, value, index}, data),
                         "ClassOrVendorInRequest");
    else
        ReportUsbIoError(device.ClassOrVendorOutRequest({request, value, index}, data),
                         "ClassOrVendorOutRequest");
}

std::size_t UsbWin::ReadSync(UsbPipe, std::span<std::uint8_t> buffer)
{
    Platform::PeekMessageQueue();
    return CountOf(readPipe.ReadSync(buffer, kReadTimeout), "ReadSync");
}

std::size_t UsbWin::WriteSync(UsbPipe, std::span<const std::uint8_t> data)
{
    // A short write with a good status is no failure here; SerialUsb::Write compares the count
    // with its frame.
    return CountOf(writePipe.WriteSync(data, kWriteTimeout), "WriteSync");
}

UsbStatus UsbWin::Abort(UsbPipe pipe)
{
    switch (pipe) {
    case UsbPipe::WholeDevice:
        return device.ResetDevice();
    case UsbPipe::Read:
        return readPipe.AbortPipe();
    case UsbPipe::Write:
        return writePipe.AbortPipe();
    }
    // Reached only by a value outside the enumeration. Having no default lets compilers warn about
    // an enumerator left out above.
    return UsbStatus::InvalidParameter;
}

std::string UsbWin::ReadSerialNumberDescriptor()
{
    Platform::UsbDeviceDescriptor descriptor{};
    ReportUsbIoError(device.GetDeviceDescriptor(descriptor), "GetDeviceDescriptor");
    const std::uint8_t stringIndex = descriptor[kSerialNumberIndexOffset];
    // Index 0 means that the device has no such string; requesting string 0 would fetch the
    // language table instead.
    if (stringIndex == 0)
        return {};

    std::array<std::uint8_t, kStringBufferSize> buffer{};
    const std::size_t size =
        CountOf(device.GetStringDescriptor(buffer, stringIndex, kAnyLanguage), "GetStringDescriptor");
    return Platform::ToNarrowString(DescriptorText(std::span(buffer).first(size)));
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
