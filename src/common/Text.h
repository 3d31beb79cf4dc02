// Numbers to and from text, the same whatever locale the host application has set.
#pragma once

#include <cstdint>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Orvandel {

// A string stream that writes numbers in the classic notation.
class TextStream : public std::ostringstream {
public:
    TextStream() { imbue(std::locale::classic()); }
};

// The pieces one after the other: floats with six significant digits, enumerators as their number.
template <typename... Pieces>
std::string Concat(const Pieces&... pieces)
{
    TextStream stream;
    const auto append = [&stream]<typename Piece>(const Piece& piece) {
        if constexpr (std::is_enum_v<Piece>)
            stream << +static_cast<std::underlying_type_t<Piece>>(piece);
        else
            stream << piece;
    };
    (append(pieces), ...);
    return stream.str();
}

// General notation, as "%.*g" writes it.
std::string FormatGeneral(double value, int significantDigits);

// A text is not the number that it should be.
class BadCast : public std::bad_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

// The whole text must be the number, with an optional sign; otherwise BadCast. Reals may have an exponent,
// or be the words for infinity and not-a-number.
std::int32_t ParseInt(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

// A leading "-" negates in 16 bits.
std::optional<std::uint16_t> TryParseUint16(std::string_view text);

// The number with which the text begins, after any white space; 0 when there is none. An integer that is too
// large becomes the nearest that is not.
int LeadingInt(std::string_view text);
double LeadingDouble(std::string_view text);

// The words between the blanks; none is empty.
std::vector<std::string> SplitAtBlanks(std::string_view text);

}  // namespace Orvandel
