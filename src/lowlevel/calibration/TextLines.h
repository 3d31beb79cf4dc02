// What calibration files and S-record files have in common: short lines, and hexadecimal fields in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// The next line without its ending, whichever system wrote it; nothing at the end of the file or on a failed
// stream. Of a line longer than 255 characters only those come back, and the stream is left failed.
std::optional<std::string> ReadShortLine(std::istream& file);

// The number that `count` characters from `start` begin with, after an optional "0x"; 0 when there is none.
// A field ends where the text does.
std::int32_t HexField(std::string_view text, std::size_t start, std::size_t count);

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
