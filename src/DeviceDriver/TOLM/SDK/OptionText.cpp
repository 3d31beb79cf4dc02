#include "DeviceDriver/TOLM/SDK/OptionText.h"

#include "common/Text.h"

#include <limits>
#include <utility>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::SDK {

std::optional<ConfigurationValue> ParseValueText(std::string_view text, NumberKind kind)
{
    if (text.find(' ') == std::string_view::npos) {
        if (kind == NumberKind::Neither)
            return std::nullopt;
        return kind == NumberKind::Float ? ConfigurationValue(ParseFloat(text))
                                         : ConfigurationValue(ParseInt(text));
    }

    std::vector<float> numbers;
    for (const std::string& word : SplitAtBlanks(text)) {
        if (kind == NumberKind::Neither)
            return std::nullopt;
        numbers.push_back(kind == NumberKind::Float ? ParseFloat(word) : static_cast<float>(ParseInt(word)));
    }
    return ConfigurationValue(std::move(numbers));
}

std::string ToValueText(const ConfigurationValue& value)
{
    using Type = ConfigurationValue::Type;
    std::string text;
    switch (value.GetType()) {
    case Type::Int:
        return Concat(value.GetInt());
    case Type::Float:
        return ToValueText(value.GetFloat());
    case Type::IntList:
        for (const std::uint32_t number : value.GetInts())
            text += Concat(static_cast<std::int32_t>(number), " ");
        break;
    case Type::FloatList:
        for (const float number : value.GetFloats())
            text += FormatGeneral(static_cast<double>(number), std::numeric_limits<float>::digits10) + " ";
        break;
    case Type::Undefined:
        break;
    }
    return text;
}

std::string ToValueText(float value)
{
    return FormatGeneral(static_cast<double>(value), std::numeric_limits<float>::max_digits10);
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
