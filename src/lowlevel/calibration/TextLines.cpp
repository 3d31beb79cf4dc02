/*
 * Cuts a stream into lines through a fixed buffer and parses hexadecimal fields by their position;
 * neither function keeps state between calls.
 */
#include "lowlevel/calibration/TextLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <istream>
#include <limits>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr std::size_t kLongestLine = 255;

}  // namespace

std::optional<std::string> ReadShortLine(std::istream& file)
{
    std::array<char, kLongestLine + 1> buffer;
    file.getline(buffer.data(), buffer.size(), '\n');
    // A blank line still counts its line feed, so zero means that nothing was read, not that the
    // line was empty.
    if (file.gcount() == 0)
        return std::nullopt;

    // The count includes the line feed, if the line had one.
    std::string line(buffer.data(), static_cast<std::size_t>(file.gcount()) - (file.good() ? 1 : 0));
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

std::int32_t HexField(std::string_view text, std::size_t start, std::size_t count)
{
    // substr throws on a start past the end, hence the clamp.
    std::string_view field = text.substr(std::min(start, text.size()), count);
    if (field.starts_with("0x") || field.starts_with("0X"))
        field.remove_prefix(2);
    if (field.starts_with('-'))
        return 0;

    std::int32_t value = 0;
    const std::errc error = std::from_chars(field.data(), field.data() + field.size(), value, 16).ec;
    // Without digits from_chars leaves the 0 in place; a number too large, such as FFFFFFFF,
    // becomes 2147483647.
    return error == std::errc::result_out_of_range ? std::numeric_limits<std::int32_t>::max() : value;
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
