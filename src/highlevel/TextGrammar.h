// The pieces that the grammars of the three file readers share. It brings Boost.Spirit with it, so only their
// sources include it. Spirit's own character classes follow the host's locale, and its reals are inexact:
// neither is used.
#pragma once

#include "common/Exceptions.h"
#include "common/Text.h"

// Under the sanitizers, GCC takes the copy of an empty match for the use of an uninitialised value.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/spirit/include/classic_core.hpp>
#pragma GCC diagnostic pop

#include <string>
#include <string_view>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel::Grammar {

using boost::spirit::classic::ch_p;
using boost::spirit::classic::eol_p;
using boost::spirit::classic::eps_p;
using boost::spirit::classic::range_p;
using boost::spirit::classic::str_p;

inline auto Blank()
{
    return ch_p(' ') | '\t';
}

inline auto Printable()
{
    return range_p(' ', '~');
}

inline auto Visible()
{
    return range_p('!', '~');
}

inline auto Digit()
{
    return range_p('0', '9');
}

// Optional blanks, then LF, CR LF or CR.
inline auto EndLine()
{
    return *Blank() >> eol_p;
}

inline auto RestOfLine()
{
    return *(Printable() | '\t') >> eol_p;
}

// Hands the text that `parser` has matched to `take`. This happens at once, even if the line fails later.
template <typename Parser, typename Take>
auto Capture(const Parser& parser, Take take)
{
    return parser[([take](const char* first, const char* last) { take(std::string_view(first, last)); })];
}

template <typename Parser>
bool MatchesWhole(std::string_view text, const Parser& parser)
{
    return boost::spirit::classic::parse(text.data(), text.data() + text.size(), parser).full;
}

inline auto Sign()
{
    return !(ch_p('+') | '-');
}

// A sign, digits with or without a decimal point, and an exponent. No word for infinity or not-a-number.
inline auto Decimal()
{
    const auto mantissa = (+Digit() >> !('.' >> *Digit())) | ('.' >> +Digit());
    const auto exponent = (ch_p('e') | 'E') >> Sign() >> +Digit();
    return Sign() >> mantissa >> !exponent;
}

// The whole text must be a decimal number, and one within the range of a double; otherwise BadCast.
inline double ParseDecimal(std::string_view text)
{
    if (!MatchesWhole(text, Decimal()))
        throw BadCast();
    return ParseDouble(text);
}

// The lines of a recorded scan, as the logger writes them.

// The logger writes a value that is not finite as a word.
template <typename Take>
auto Number(Take take)
{
    return Capture(Decimal() | (Sign() >> (str_p("nan") | "inf")),
                   [take](std::string_view text) { take(ParseDouble(text)); });
}

inline auto DateLines()
{
    return str_p("% date:") >> RestOfLine() >> EndLine();
}

inline auto TitleLine()
{
    return str_p("380 nm") >> RestOfLine();
}

// The last name and value that were read.
struct NamedValue {
    std::string name;
    double value = 0.0;
};

template <typename Name>
auto NameAndValue(const Name& name, NamedValue& read)
{
    return Capture(name, [&read](std::string_view text) { read.name = text; }) >> *Blank() >>
           Number([&read](double value) { read.value = value; });
}

// Leaves the line's numbers in `row`.
inline auto RowLine(std::vector<double>& row)
{
    return Capture(eps_p, [&row](std::string_view) { row.clear(); }) >>
           *(Number([&row](double value) { row.push_back(value); }) >> *Blank()) >> EndLine();
}

template <typename Parser>
void ParseValuesFile(std::string_view text, const Parser& parser)
{
    try {
        if (MatchesWhole(text, parser))
            return;
    } catch (const BadCast&) {
        // A number beyond the range of a double is damage like any other.
    }
    throw TOLMException(ErrorCode::ValuesFile, "Error parsing values file");
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel::Grammar
