#include "DeviceDriver/TOLM/SDK/OptionText.h"

#include "common/Text.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::SDK {

namespace {

// The words for infinity and not-a-number are no length, count or position, and neither is a number too large
// for single precision.
float ReadReal(std::string_view word)
{
    const float value = ParseFloat(word);
    if (!std::isfinite(value))
        throw BadCast();
    return value;
}

}  // namespace

std::optional<ConfigurationValue> ParseValueText(std::string_view text, NumberKind kind)
{
    // Blanks around a number are no part of it; a text of blanks only is the empty list.
    const std::vector<std::string> words = SplitAtBlanks(text);
    if (words.size() == 1 || text.find(' ') == std::string_view::npos) {
        if (kind == NumberKind::Neither)
            return std::nullopt;
        const std::string_view number = words.empty() ? text : words.front();
        return kind == NumberKind::Float ? ConfigurationValue(ReadReal(number))
                                         : ConfigurationValue(ParseInt(number));
    }

    std::vector<float> numbers;
    for (const std::string& word : words) {
        if (kind == NumberKind::Neither)
            return std::nullopt;
        numbers.push_back(kind == NumberKind::Float ? ReadReal(word) : static_cast<float>(ParseInt(word)));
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
