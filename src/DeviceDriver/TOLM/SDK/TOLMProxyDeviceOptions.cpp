// The chart and device options, by name and by id.
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"

#include "DeviceDriver/TOLM/SDK/OptionText.h"
#include "common/KWPASpectrumCorrection.h"
#include "common/Text.h"

#include <algorithm>
#include <array>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

enum class Access { ReadWrite, ReadOnly };

struct NamedOption {
    std::string_view name;
    OptionId id;
    Access access = Access::ReadWrite;
};

constexpr NamedOption kNamedOptions[] = {
    {"ChartType", OptionId::ChartType},
    {"ChartSizeX", OptionId::ChartSizeX},
    {"NumberOfRows", OptionId::NumberOfRows},
    {"NumberOfColumns", OptionId::NumberOfColumns},
    {"PatchSizeX", OptionId::PatchSizeX},
    {"PatchSizeY", OptionId::PatchSizeY},
    {"LargeBarSizeX", OptionId::LargeBarSizeX},
    {"LargeBarSizeY", OptionId::LargeBarSizeY},
    {"DistToLargeBar", OptionId::DistToLargeBar},
    {"PhysicalFilter", OptionId::PhysicalFilter},
    {"SerialNumber", OptionId::SerialNumber, Access::ReadOnly},
    {"WhiteTileID", OptionId::WhiteTileID, Access::ReadOnly},
    {"CalibrationDate", OptionId::CalibrationDate, Access::ReadOnly},
    {"MaxChartSizeX", OptionId::MaxChartSizeX, Access::ReadOnly},
    {"MarkerDistance", OptionId::MarkerDistance},
    {"DistToFirstField", OptionId::DistToFirstField},
    {"DistToFirstLineY", OptionId::DistToFirstLineY},
    {"LoggingLevel", OptionId::LoggingLevel},
    {"EndlessMeasurement", OptionId::EndlessMeasurement},
    {"MeasurementFlow", OptionId::MeasurementFlow},
    {"GrayBarInterval", OptionId::GrayBarInterval},
    {"GrayBarChartline", OptionId::GrayBarChartline},
    {"NumberOfGraybars", OptionId::NumberOfGraybars},
};

constexpr std::size_t kDeviceIdentifierSize = 4096;

const NamedOption* FindNamedOption(std::string_view name)
{
    const auto option = std::ranges::find(kNamedOptions, name, &NamedOption::name);
    return option != std::end(kNamedOptions) ? option : nullptr;
}

// "M0", "M1" or "M2" without its "M"; nothing else names a condition.
std::string_view ConditionNumber(std::string_view condition)
{
    constexpr std::string_view kConditions[] = {"M0", "M1", "M2"};
    if (std::ranges::find(kConditions, condition) == std::end(kConditions))
        throw SDKError(ErrorCode::BadArgument, Concat("Unknown illumination mode/condition ", condition));
    return condition.substr(1);
}

NumberKind KindOf(OptionId id, const HighLevel::HighLevelInterface& control)
{
    if (control.IsFloatOption(id))
        return NumberKind::Float;
    return control.IsIntegerOption(id) ? NumberKind::Integer : NumberKind::Neither;
}

}  // namespace

std::string TOLMProxy::GetDeviceOption(std::string_view key)
{
    std::string answer = AnswerDeviceOption(key);
    if (answer.empty())
        throw SDKError(ErrorCode::BadArgument, Concat("Unknown argument ", key));
    return answer;
}

std::string TOLMProxy::AnswerDeviceOption(std::string_view key)
{
    if (IsColorimetricKey(key))
        return colorCalculator.GetCondition(key);
    if (key == kLastAutoDensityFilterKey)
        return LastAutoDensityFilter();
    if (key == "Vennmark")
        return YesOrNo(vennmarkFlag);
    if (const NamedOption* option = FindNamedOption(key))
        return ReadValueText(option->id);
    if (key == "IlluminationCondition")
        return Concat("M", ReadValueText(OptionId::IlluminationCondition));
    if (key == "IlluminationMode")
        return AnswerDeviceOption("IlluminationCondition") == "M0" ? "1" : "0";
    if (key == "IlluminationModesKey")
        return ListIlluminationModes();
    if (key == "KorbuDeviceIdentifier") {
        std::array<char, kDeviceIdentifierSize> path{};
        GetDeviceIdentifier(path);
        return path.data();
    }
    return ReadDeviceParameter(key);
}

void TOLMProxy::SetDeviceOption(std::string_view key, std::string_view value)
{
    if (key == "Vennmark")
        return;

    const NamedOption* option = FindNamedOption(key);
    if (option != nullptr && option->access == Access::ReadWrite)
        WriteDeviceParameter(Concat(option->id), value);
    else if (key == "IlluminationCondition")
        WriteDeviceParameter(Concat(OptionId::IlluminationCondition), ConditionNumber(value));
    else if (key == "IlluminationMode")
        SetDeviceOption("IlluminationCondition", value == "1" ? "M0" : "M2");
    else if (key == "KWPACorrectionEnabled")
        Generic::Calculation::SetKwpaSwitch(value != "no" && value != "0");
    else
        WriteDeviceParameter(key, value);
}

std::string TOLMProxy::ReadDeviceParameter(std::string_view idText)
{
    const auto id = TryParseUint16(idText);
    return id ? ReadValueText(OptionId{*id}) : "";
}

void TOLMProxy::WriteDeviceParameter(std::string_view idText, std::string_view value)
{
    const auto number = TryParseUint16(idText);
    if (!number)
        throw BadCast();

    const OptionId id{*number};
    HighLevel::HighLevelInterface& control = *GetHighLevelInterface();
    if (const auto parsed = ParseValueText(value, KindOf(id, control)))
        control.SetOption(id, *parsed);
    else
        statusValues[std::string(idText)] = value;
}

std::string TOLMProxy::ReadValueText(OptionId id)
{
    return ToValueText(GetHighLevelInterface()->GetOption(id));
}

std::string TOLMProxy::ListIlluminationModes()
{
    // Each of the two options holds its bit of the instrument's option code.
    const bool m1 = ReadChoice<bool>(OptionId::M1Supported);
    const bool m0 = ReadChoice<bool>(OptionId::M0Supported);
    return Concat(m0 ? "M0;" : "", m1 ? "M1;" : "", "M2");
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
