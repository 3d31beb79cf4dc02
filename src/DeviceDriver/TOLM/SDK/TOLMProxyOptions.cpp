// Who answers which option key.
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"

#include "DeviceDriver/TOLM/SDK/OptionText.h"
#include "DeviceDriver/TOLM/SDK/ServiceOptions.h"
#include "DeviceDriver/TOLM/SDK/Version.h"
#include "common/Exceptions.h"
#include "common/Text.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

constexpr std::string_view kLastErrorKey = "LastError";
constexpr std::string_view kLastErrorCodeKey = "LastErrorCode";
constexpr std::string_view kExtendedErrorKey = "ExtendedErrorInformation";

// GetOption and SetOption both route these keys to colorCalculator, so adding a key here redirects
// it for reading and for writing.
constexpr std::string_view kColorimetricKeys[] = {
    "Colorimetric.Illumination",    "Colorimetric.Observer",          "Colorimetric.WhiteBase",
    "Colorimetric.DensityStandard", "Colorimetric.DensityFilterMode", "ColorSpaceDescription.Type",
};

// The last return takes whatever key is left, so callers must first check the key with
// IsLastErrorKey.
std::string DescribeError(std::string_view key, const SDKError& error)
{
    const auto code = static_cast<std::uint32_t>(error.GetCode());
    if (key == kLastErrorKey)
        return error.GetMessage();
    if (key == kLastErrorCodeKey)
        return Concat(code);
    return Concat(error.GetMessage(), "\nErrorCode = ", code);
}

}  // namespace

bool IsColorimetricKey(std::string_view key)
{
    return std::ranges::find(kColorimetricKeys, key) != std::end(kColorimetricKeys);
}

bool IsLastErrorKey(std::string_view key)
{
    return key == kLastErrorKey || key == kLastErrorCodeKey || key == kExtendedErrorKey;
}

// The first branch that matches answers, so the order matters: the filter mode has to be caught
// before the colorimetric keys, whose values come from colorCalculator.
std::string TOLMProxy::GetOption(std::string_view key)
{
    // Applications read the filter that was chosen here, not the mode that they set.
    if (key == kDensityFilterModeKey)
        return LastAutoDensityFilter();
    // An empty text means that the key is no version key, and the search goes on.
    if (std::string version = GetVersionOption(key); !version.empty())
        return version;
    if (IsLastErrorKey(key))
        return DescribeError(key, lastError);
    if (key == "Connection") {
        // Starts as false, so that the answer is the one for "not connected" if IsConnected gives
        // no result.
        bool connected = false;
        BestEffort([&] { connected = IsConnected(); });
        return YesOrNo(connected);
    }
    if (key == "FirmwareVersion")
        return GetHighLevelInterface()->GetFirmwareVersion();
    if (IsServiceOptionKey(key))
        return GetServiceOption(key, *this);
    if (IsColorimetricKey(key))
        return colorCalculator.GetCondition(key);
    // A key that nothing above claimed is a device option. Without a connection it yields an empty
    // text, not an error.
    return IsConnected() ? GetDeviceOption(key) : "";
}

// Keys that only GetOption knows, such as "Version", get no special treatment here and go to
// SetDeviceOption like the rest.
void TOLMProxy::SetOption(std::string_view key, std::string_view value)
{
    if (IsColorimetricKey(key))
        colorCalculator.SetCondition(key, value);
    else
        SetDeviceOption(key, value);
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
