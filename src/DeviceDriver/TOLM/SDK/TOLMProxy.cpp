// The proxy's handlers, and its ways to the instrument.
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"

#include "DeviceDriver/TOLM/SDK/ReturnCodes.h"
#include "common/Exceptions.h"
#include "common/KWPASpectrumCorrection.h"
#include "common/Text.h"
#include "highlevel/Gridhawk.h"
#include "lowlevel/CScanner.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::SDK {

VORA_ErrorHandler TOLMProxy::RegisterErrorHandler(VORA_ErrorHandler handler)
{
    return std::exchange(errorHandler, handler);
}

VORA_DeviceMessageHandler TOLMProxy::RegisterDeviceMessageHandler(VORA_DeviceMessageHandler handler)
{
    return deviceMessageHandler = handler;
}

void TOLMProxy::ReportError(const char* function, const SDKError& error)
{
    lastError = error;
    if (errorHandler == nullptr)
        return;

    // The handler gets a copy of the text, and no member is touched after it.
    const std::string message = error.GetMessage();
    try {
        errorHandler(function, MapErrorCode(error.GetCode()), message.c_str());
    } catch (const VORA_SDK::Exception&) {
        throw;
    } catch (...) {
    }
}

void TOLMProxy::NotifyDeviceMessage(std::uint32_t code, const std::string& text)
{
    if (deviceMessageHandler != nullptr)
        BestEffort([&] { deviceMessageHandler(code, text.c_str()); });
}

void TOLMProxy::OnEvent(const void* /*sender*/, std::uint32_t event)
{
    NotifyDeviceMessage(0, Concat(event));
}

const std::shared_ptr<HighLevel::HighLevelInterface>& TOLMProxy::GetHighLevelInterface()
{
    if (!highLevel) {
        highLevel = std::make_shared<HighLevel::Gridhawk>(this, contextId);
        vennmarkFlag = false;
        const auto calibration = highLevel->GetLowLevel()->GetSettingsAndCalibration().calibration;
        Generic::Calculation::SetKwpaSwitch(!calibration.Has(LowLevel::OptionBit::KwpaOff));
    }
    return highLevel;
}

std::string TOLMProxy::GetDeviceName() const
{
    return contextId == 0 ? "VORA" : Concat("VORA", contextId);
}

void TOLMProxy::SetWorkingDirectory(const std::string& folder)
{
    GetHighLevelInterface()->SetWorkingDirectory(folder);
}

void TOLMProxy::GetDeviceIdentifier(std::span<char> buffer)
{
    GetHighLevelInterface()->GetUsbSerialNumber(buffer);
}

std::string TOLMProxy::GetSerialNumber()
{
    LowLevel::CScanner device;
    device.Connect();
    device.LoadCalibDataFromUp();
    return Concat(device.GetSettingsAndCalibration().calibration.SerialNbr);
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
