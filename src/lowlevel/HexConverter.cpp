/*
 * Converts integers to fixed-width hexadecimal fields and back, and throws when a value or a field
 * does not fit. The public functions only choose the width, the message and the sign; Format and
 * Parse do the work.
 */
#include "lowlevel/HexConverter.h"

#include "common/Exceptions.h"

#include <charconv>

namespace Orvandel::DeviceDriver::TOLM::LowLevel::HexConverter {
namespace {

constexpr std::string_view kDigits = "0123456789abcdef";
constexpr int kBase = 16;
constexpr int kBitsPerDigit = 4;

std::string Format(std::int64_t value, int width, const char* failure)
{
    // The limits join the signed and the unsigned range: two digits take -128 to 255.
    const std::int64_t range = std::int64_t{1} << (kBitsPerDigit * width);
    if (value < -range / 2 || value >= range)
        throw TOLMException(ErrorCode::Inner, failure);

    std::string field;
    // The shift keeps the sign and the unsigned cast keeps the remainder positive, so -2 in two
    // digits gives "fe".
    for (int digit = width - 1; digit >= 0; --digit)
        field += kDigits[static_cast<std::uint64_t>(value >> (kBitsPerDigit * digit)) % kBase];
    return field;
}

std::uint16_t Parse(std::string_view text, std::size_t position, std::size_t width, const char* failure)
{
    // The position is compared first, because the unsigned subtraction would wrap around for one
    // past the end.
    if (position <= text.size() && text.size() - position >= width) {
        const char* field = text.data() + position;
        std::uint16_t value = 0;
        // Parsing stops at the first character that is no digit, so "1g" ends one short of the
        // field and fails.
        if (std::from_chars(field, field + width, value, kBase).ptr == field + width)
            return value;
    }
    throw TOLMException(ErrorCode::Inner, failure);
}

}  // namespace

std::string Int16ToString(std::int64_t value)
{
    return Format(value, 4, "int16 overflow");
}

std::string Int8ToString(std::int64_t value)
{
    return Format(value, 2, "int8 overflow");
}

std::string Int4ToString(std::int64_t value)
{
    return Format(value, 1, "int8 overflow");
}

int StringToInt16(std::string_view text, std::size_t position)
{
    // The cast restores the sign: "ffff" is parsed as 65535 and returned as -1.
    return static_cast<std::int16_t>(Parse(text, position, 4, "String to int16 failed"));
}

int StringToInt8(std::string_view text, std::size_t position)
{
    return Parse(text, position, 2, "String to int8 failed");
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel::HexConverter
