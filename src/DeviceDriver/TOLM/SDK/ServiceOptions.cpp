#include "DeviceDriver/TOLM/SDK/ServiceOptions.h"

#include "DeviceDriver/TOLM/SDK/OptionText.h"
#include "DeviceDriver/TOLM/SDK/ServiceProcedures.h"
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"
#include "common/Numeric.h"
#include "common/Text.h"

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

enum class ServiceKey {
    Probe = 24100,
    IdentityToken = 24101,
    OptionCode = 24102,
    LoadCalibration = 24103,
    CheckIdentity = 24104,
    SerialNumber = 24105,
    WhiteTileID = 24106,
    BornOnDate = 24107,
    CheckLeds = 24108,
    LineSensorLampOk = 24109,
    SpectrometerLampOk = 24110,
    MotorsOk = 24111,
    CheckMotors = 24112,
    Prescan = 24113,
    CheckPositions = 24114,
    LastReserved = 24199,
};

// They belong to the process, and so survive a reset of the library.
ServiceResults& Results()
{
    static ServiceResults results;
    return results;
}

std::string Answer(ServiceKey key, ServiceResults& results, TOLMProxy& proxy)
{
    const LowLevel::CalibrationRecord& calibration = results.serviceCalibration;
    switch (key) {
    case ServiceKey::Probe:
        return YesOrNo(ServiceProbe());
    case ServiceKey::IdentityToken:
        return ServiceIdentityToken();
    case ServiceKey::CheckIdentity:
        return YesOrNo(ServiceCheckIdentity());

    case ServiceKey::OptionCode:
        return Concat(static_cast<std::int32_t>(calibration.OptionCode));
    case ServiceKey::SerialNumber:
        return Concat(calibration.SerialNbr);
    case ServiceKey::WhiteTileID:
        return Concat(calibration.WhiteTileID);
    case ServiceKey::BornOnDate:
        return {calibration.BornOnDate.begin(), calibration.BornOnDate.end()};
    case ServiceKey::LineSensorLampOk:
        return YesOrNo(results.lineSensorLampOk);
    case ServiceKey::SpectrometerLampOk:
        return YesOrNo(results.spectrometerLampOk);
    case ServiceKey::MotorsOk:
        return YesOrNo(results.motorsOk);

    // These either pass or throw.
    case ServiceKey::LoadCalibration:
        ServiceLoadCalibration(results);
        return "yes";
    case ServiceKey::CheckLeds:
        CheckLeds(results);
        return "yes";
    case ServiceKey::CheckMotors:
        CheckMotors(results);
        return "yes";
    case ServiceKey::Prescan:
        ServicePrescan(*proxy.GetHighLevelInterface()->GetLowLevel(), results);
        return "yes";
    case ServiceKey::CheckPositions:
        CheckPositions(*proxy.GetHighLevelInterface()->GetLowLevel(), results);
        return "yes";

    default:
        return "no";
    }
}

}  // namespace

ServiceResults::ServiceResults()
{
    LowLevel::ClearCalibData(serviceCalibration);
    serviceCalibration.BornOnDate = {};
}

bool IsServiceOptionKey(std::string_view key)
{
    return IsWithin(ServiceKey{LeadingInt(key)}, ServiceKey::Probe, ServiceKey::LastReserved);
}

std::string GetServiceOption(std::string_view key, TOLMProxy& proxy)
{
    // A procedure runs only for its exact key, not for "+24112" or "24112x".
    const int number = LeadingInt(key);
    return key == Concat(number) ? Answer(ServiceKey{number}, Results(), proxy) : "no";
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
