/*
 * Converts numbers to and from text without regard to the host's locale, and splits text into
 * words. The Parse functions are strict: they use up the whole text or throw BadCast. The Leading
 * functions take the number at the front, ignore what follows and do not throw. Both kinds share
 * the handling of the plus sign.
 */
#include "common/Text.h"

#include "common/Numeric.h"

// Integers go through Boost, told to ignore the host's digit grouping. Its reals would still follow the
// host's decimal point, so those go through <charconv>.
#define BOOST_LEXICAL_CAST_ASSUME_C_LOCALE
#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <limits>

namespace Orvandel {
namespace {

// Not for a narrower type, whose digits Boost would multiply as int, with overflow.
std::optional<std::int32_t> TryParseInt(std::string_view text)
{
    std::int32_t value = 0;
    // An empty view may carry a null pointer, so it is turned away before Boost sees it.
    if (text.empty() || !boost::conversion::try_lexical_convert(text.data(), text.size(), value))
        return std::nullopt;
    return value;
}

// <charconv> takes no plus sign.
std::string_view WithoutPlus(std::string_view text)
{
    // "+5" becomes "5", but "+-5" keeps its plus and so fails to parse; stripped, it would pass as
    // -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return text;
}

std::string_view FromFirstNumber(std::string_view text)
{
    // The search yields npos for text that is all white space; the minimum limits that to the
    // length, leaving an empty view.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    return WithoutPlus(text);
}

template <typename Real>
Real ParseReal(std::string_view text)
{
    text = WithoutPlus(text);
    Real value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "1.5x" converts without an error but stops before the end.
    if (error != std::errc() || end != text.data() + text.size())
        throw BadCast();
    return value;
}

}  // namespace

std::string FormatGeneral(double value, int significantDigits)
{
    // The precision is itself a piece and has to come before the value it applies to. With 3
    // digits, 1234567 becomes 1.23e+06.
    return Concat(std::setprecision(significantDigits), value);
}

std::int32_t ParseInt(std::string_view text)
{
    if (const auto value = TryParseInt(text))
        return *value;
    throw BadCast();
}

float ParseFloat(std::string_view text)
{
    return ParseReal<float>(text);
}

double ParseDouble(std::string_view text)
{
    return ParseReal<double>(text);
}

std::optional<std::uint16_t> TryParseUint16(std::string_view text)
{
    const auto value = TryParseInt(text);
    if (!value || !IsWithin(*value, -UINT16_MAX, UINT16_MAX))
        return std::nullopt;
    // The conversion wraps modulo 65536, so "-1" gives 65535 and "-65535" gives 1, while "70000"
    // was refused above.
    return static_cast<std::uint16_t>(*value);
}

int LeadingInt(std::string_view text)
{
    text = FromFirstNumber(text);
    int value = 0;
    // On failure from_chars leaves the value alone, so text without a number yields the initial 0.
    // For one out of range, the sign in the text decides which limit is returned.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return value;
}

double LeadingDouble(std::string_view text)
{
    text = FromFirstNumber(text);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<std::string> SplitAtBlanks(std::string_view text)
{
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        // Two blanks in a row give an empty range, which is skipped: "a  b" yields "a" and "b".
        // Only the space separates; a tab stays inside its word.
        if (end > start)
            words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace Orvandel
