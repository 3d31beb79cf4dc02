// The status lamp and the measuring lamps. One command drives them all, by a letter and a current.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "lowlevel/HexConverter.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

// In the order of the enumerators.
constexpr std::string_view kStatusLedLetters = "rgbK";
constexpr std::string_view kLightSourceLetters = "0123RGB";

template <typename Selection>
std::string LampCommand(std::string_view letters, Selection selection, std::uint8_t current)
{
    const auto index = static_cast<std::size_t>(selection);
    if (index >= letters.size())
        throw TOLMException(ErrorCode::BadArgument, "wrong LED selection \r\n");
    return std::string("L ") + letters[index] + ' ' + HexConverter::Int8ToString(current);
}

}  // namespace

void CScannerBase::SetStatusLed(StatusLed colour)
{
    WrapFailure(ErrorCode::Command, "SetStatusLed failed \r\n", [&] {
        const std::string command = LampCommand(kStatusLedLetters, colour, 0);
        if (!extendedCommands)
            return;
        Send(command);
        Expect("ZL");
    });
}

void CScannerBase::SetLedOn(LightSource source, std::uint8_t current)
{
    WrapFailure(ErrorCode::Command, "SetLedOn failed \r\n", [&] {
        const std::string command = LampCommand(kLightSourceLetters, source, current);
        if (source != lastLightSource) {
            Send("L 0 00");
            Expect("ZL");
        }
        Send(command);
        Expect("ZL");
        lastLightSource = source;
    });
}

void CScannerBase::SwitchLight(bool on)
{
    SwitchOn(on ? scanSettings.lightSource : LightSource::Off);
}

void CScannerBase::SwitchLightSource(LightSource source)
{
    if (source == LightSource::Off || source == LightSource::Normal || source == LightSource::Uv)
        SwitchOn(source);
}

// With the current that the settings hold for the source.
void CScannerBase::SwitchOn(LightSource source)
{
    if (source == LightSource::Normal)
        SetLedOn(source, scanSettings.normalLedCurrent);
    else if (source == LightSource::Uv)
        SetLedOn(source, scanSettings.uvLedCurrent);
    else
        SetLedOn(source, 0);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
