// Finding and opening the instrument, and the steps of which every command is made.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "common/Text.h"
#include "lowlevel/transport/SerialUsb.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

constexpr int kProbedIndexCount = 10;

}  // namespace

void CScannerBase::Connect()
{
    if (probeDevices) {
        for (int step = 0; !NewLink().OpenByIndex(deviceIndex) && step < kProbedIndexCount; ++step)
            deviceIndex = static_cast<std::uint16_t>((deviceIndex + 1) % kProbedIndexCount);
    }
    Open();
}

void CScannerBase::Open()
{
    const std::string description = usbSerialNumber.empty() ? Concat("usb device index ", deviceIndex)
                                                            : Concat("usb device '", usbSerialNumber, "'");
    WrapFailure(ErrorCode::Open, "Cannot open " + description + "\r\n", [&] {
        SerialUsb& link = NewLink();
        if (!usbSerialNumber.empty())
            link.OpenBySerial(usbSerialNumber);
        else if (!link.OpenByIndex(deviceIndex))
            throw TOLMException(ErrorCode::Open, "open device error");
    });
    WrapFailure(ErrorCode::Open, "Faild to init microprocessor, " + description + "\r\n", [&] {
        Link().SetupLine();
        Link().ResetDevice();
    });
    lastLightSource = LightSource::Off;
}

void CScannerBase::OpenBySerialNumber(const std::string& serial)
{
    usbSerialNumber = serial;
    Open();
}

void CScannerBase::DiscardPendingReplies()
{
    Link().DiscardUntilQuiet();
}

bool CScannerBase::ProbeDevice()
{
    return NewLink().OpenByIndex(0);
}

void CScannerBase::GetDevicePath(std::span<char> buffer) const
{
    if (serialLink)
        serialLink->GetDevicePath(buffer);
    else
        CopyBounded(buffer, "");
}

// Before the first open this is a link that is not connected, and that tells every command so.
SerialUsb& CScannerBase::Link()
{
    return serialLink ? *serialLink : NewLink();
}

SerialUsb& CScannerBase::NewLink()
{
    serialLink = std::make_shared<SerialUsb>();
    return *serialLink;
}

void CScannerBase::Send(std::string_view command)
{
    Link().Write(command);
}

std::string CScannerBase::Expect(std::string_view prefix, std::chrono::milliseconds budget)
{
    return Link().ReadLine(prefix, budget);
}

// The line before or after a run of binary records.
void CScannerBase::ExpectMarker(std::string_view section)
{
    Expect("\x1BTOLM-" + std::string(section));
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
