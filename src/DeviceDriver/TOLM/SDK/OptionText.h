// Option values to and from the texts that applications see.
#pragma once

#include "common/ConfigurationValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::SDK {

enum class NumberKind { Integer, Float, Neither };

// Blanks around a number are dropped; a text with a blank between numbers, or of blanks only, is a list, and
// a list is of floats even for an integer option. BadCast for a word that is no number of the kind, a real
// that is not finite included; nothing when there is a word to read and the kind is Neither.
std::optional<ConfigurationValue> ParseValueText(std::string_view text, NumberKind kind);

// Each element of a list is followed by a blank. Empty for an undefined value.
std::string ToValueText(const ConfigurationValue& value);

// With enough digits to read back as the same float.
std::string ToValueText(float value);

inline std::string YesOrNo(bool yes)
{
    return yes ? "yes" : "no";
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
