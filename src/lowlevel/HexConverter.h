// The fixed-width hexadecimal fields of commands and replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::LowLevel::HexConverter {

// Four, two or one lower-case digits. A value must fit the field as a signed or as an unsigned number; a
// negative one is written as its two's complement.
std::string Int16ToString(std::int64_t value);
std::string Int8ToString(std::int64_t value);
std::string Int4ToString(std::int64_t value);

// The field must be there whole and hold nothing but digits: a reply that has lost a byte must not pass for
// another number.
int StringToInt16(std::string_view text, std::size_t position);  // -32768 to 32767
int StringToInt8(std::string_view text, std::size_t position);   // 0 to 255

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel::HexConverter
