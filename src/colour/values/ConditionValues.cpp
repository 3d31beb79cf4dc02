/*
 * Translates between the codes of the measure conditions and their texts, in both directions from
 * one table per type. The writers go through TextOf and fall back to "Undefined"; the readers go
 * through CodeOf, which throws on a text that FindCode does not know. Illumination alone needs
 * more than a table, since some of its values carry a lamp number or a temperature, so its reader
 * and writer treat those cases themselves. No state is kept between calls.
 */
#include "colour/values/ConditionValues.h"

#include "colour/TintraException.h"
#include "common/Text.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace Orvandel::Tintra {

namespace {

// One row of a table. Codes and texts must each be unique within a table, because both searches
// stop at the first match.
template <typename Code>
struct Name {
    Code code;
    std::string_view text;
};

constexpr Name<WhiteBaseType> kWhiteBases[] = {
    {WhiteBaseType::Absolute, "Absolute"},
    {WhiteBaseType::Paper, "Paper"},
    {WhiteBaseType::Automatic, "Automatic"},
};

constexpr Name<ObserverType> kObservers[] = {
    {ObserverType::TwoDegree, "TwoDegree"},
    {ObserverType::TenDegree, "TenDegree"},
};

// ANSIE and ANSII can be read and written although the menu in AllowedValues.cpp does not offer
// them.
constexpr Name<DensityStandardType> kDensityStandards[] = {
    {DensityStandardType::DIN, "DIN"},     {DensityStandardType::DINNB, "DINNB"},
    {DensityStandardType::ANSIA, "ANSIA"}, {DensityStandardType::ANSIE, "ANSIE"},
    {DensityStandardType::ANSII, "ANSII"}, {DensityStandardType::ANSIT, "ANSIT"},
    {DensityStandardType::SPI, "SPI"},     {DensityStandardType::User, "User"},
};

constexpr Name<DensityFilterModeType> kDensityFilterModes[] = {
    {DensityFilterModeType::Black, "Black"},     {DensityFilterModeType::Cyan, "Cyan"},
    {DensityFilterModeType::Magenta, "Magenta"}, {DensityFilterModeType::Yellow, "Yellow"},
    {DensityFilterModeType::Max, "Max"},         {DensityFilterModeType::Auto, "Auto"},
};

// The codes of FilterType have a gap before Custom, which is 10, so a row's position says nothing
// about its code and the tables are searched, not indexed.
constexpr Name<FilterType> kFilters[] = {
    {FilterType::No, "No"},
    {FilterType::Polarizer, "Polarizer"},
    {FilterType::D65, "D65"},
    {FilterType::UVCut, "UVCut"},
    {FilterType::LastSelectable, "LastSelectable"},
    {FilterType::Custom, "Custom"},
    {FilterType::CalibrationCheck, "CalibrationCheck"},
    {FilterType::ND0, "ND0"},
};

constexpr Name<ColorSpace> kColorSpaces[] = {
    {ColorSpace::CIELab, "CIELab"},
    {ColorSpace::CIELCh, "CIELCh"},
    {ColorSpace::CIELuv, "CIELuv"},
    {ColorSpace::CIELChuv, "CIELChuv"},
    {ColorSpace::CIEuvY1960, "CIEuvY1960"},
    {ColorSpace::CIEuvY1976, "CIEuvY1976"},
    {ColorSpace::CIEXYZ, "CIEXYZ"},
    {ColorSpace::CIExyY, "CIExyY"},
    {ColorSpace::HunterLab, "HunterLab"},
    {ColorSpace::RxRyRz, "RxRyRz"},
    {ColorSpace::LABzr, "LABzr"},
    {ColorSpace::LCHzr, "LCHzr"},
    {ColorSpace::RGB, "RGB"},
    {ColorSpace::CMYK, "CMYK"},
};

// These texts differ from the names of the enumerators, and "Absolute" alone is refused.
constexpr Name<VectorKind> kVectorKinds[] = {
    {VectorKind::Absolute, "AbsoluteVector"},
    {VectorKind::Delta, "DeltaVector"},
};

constexpr Name<DeltaEFormula> kDeltaEFormulas[] = {
    {DeltaEFormula::CIELab, "CIELab"}, {DeltaEFormula::CIELuv, "CIELuv"}, {DeltaEFormula::LABzr, "LABzr"},
    {DeltaEFormula::FMCII, "FMCII"},   {DeltaEFormula::CMC, "CMC"},       {DeltaEFormula::CIE94, "94"},
    {DeltaEFormula::CIE2000, "2000"},
};

// Those that need no number.
constexpr Name<IlluminationType> kIlluminations[] = {
    {IlluminationType::A, "A"},
    {IlluminationType::B, "B"},
    {IlluminationType::C, "C"},
    {IlluminationType::D75, "D75"},
    {IlluminationType::D65, "D65"},
    {IlluminationType::D55, "D55"},
    {IlluminationType::D50, "D50"},
    {IlluminationType::F2, "F2"},
    {IlluminationType::F7, "F7"},
    {IlluminationType::F11, "F11"},
    {IlluminationType::Userdefined, "Userdefined"},
    {IlluminationType::Emission, "Emission"},
};

// Both prefixes serve writing and reading, which keeps the two directions in step.
constexpr std::string_view kLampPrefix = "F";
constexpr std::string_view kDaylightPrefix = "Dxx, Temperature:";

// A code without a row becomes "Undefined" instead of an error. That covers Code::Undefined itself
// and, for illuminations, the DaylightS0 to DaylightS2 components.
template <typename Code, std::size_t count>
std::string TextOf(const Name<Code> (&names)[count], Code code)
{
    const auto name = std::ranges::find(names, code, &Name<Code>::code);
    return std::string(name != std::end(names) ? name->text : kUndefinedText);
}

// An empty result means that the text is unknown, which is different from the valid answer
// Code::Undefined. TextToIllumination relies on this to go on to the numbered forms.
template <typename Code, std::size_t count>
std::optional<Code> FindCode(const Name<Code> (&names)[count], std::string_view text)
{
    // Undefined has no row in the tables, so its text must be recognised before the search.
    if (text == kUndefinedText)
        return Code::Undefined;
    const auto name = std::ranges::find(names, text, &Name<Code>::text);
    return name != std::end(names) ? std::optional(name->code) : std::nullopt;
}

// The refusal is appended directly to the offending text and therefore has to start with a space.
template <typename Code, std::size_t count>
Code CodeOf(const Name<Code> (&names)[count], std::string_view text, std::string_view refusal)
{
    if (const auto code = FindCode(names, text))
        return *code;
    throw TintraException(Concat(text, refusal));
}

// The prefix is skipped unread, and whatever follows the number is ignored.
std::int16_t NumberAfter(std::string_view prefix, std::string_view text)
{
    // substr throws std::out_of_range when it starts beyond the end, so the start is capped at the
    // length. A text shorter than the prefix leaves an empty stream, and the read below then fails
    // with BadCast.
    std::istringstream stream(std::string(text.substr(std::min(prefix.size(), text.size()))));
    // Keeps the global locale, with its digit grouping for instance, from changing how the number
    // is read.
    stream.imbue(std::locale::classic());
    // A 16-bit number is used for lamps too, because reading into a std::uint8_t would take a
    // single character. A number above 32767, such as 40000, fails to read and ends in BadCast.
    std::int16_t number = 0;
    if (!(stream >> number))
        throw BadCast();
    return number;
}

}  // namespace

std::string WhiteBaseToText(WhiteBaseType whiteBase)
{
    return TextOf(kWhiteBases, whiteBase);
}

std::string ObserverToText(ObserverType observer)
{
    return TextOf(kObservers, observer);
}

std::string DensityStandardToText(DensityStandardType standard)
{
    return TextOf(kDensityStandards, standard);
}

std::string DensityFilterModeToText(DensityFilterModeType mode)
{
    return TextOf(kDensityFilterModes, mode);
}

std::string FilterToText(FilterType filter)
{
    return TextOf(kFilters, filter);
}

std::string ColorSpaceToText(ColorSpace space)
{
    return TextOf(kColorSpaces, space);
}

std::string VectorKindToText(VectorKind kind)
{
    return TextOf(kVectorKinds, kind);
}

std::string DeltaEFormulaToText(DeltaEFormula formula)
{
    return TextOf(kDeltaEFormulas, formula);
}

// Dxx and NumberedF have no row in the table, so they must be handled before TextOf, which would
// call them "Undefined".
std::string IlluminationToText(const Illumination& illumination)
{
    if (illumination.type == IlluminationType::Dxx)
        return Concat(kDaylightPrefix, static_cast<std::int16_t>(illumination.temperature));
    // The cast to int makes the lamp number print as digits, not as a character: 5 gives "F5".
    if (illumination.type == IlluminationType::NumberedF)
        return Concat(kLampPrefix, static_cast<int>(illumination.fNumber));
    return TextOf(kIlluminations, illumination.type);
}

WhiteBaseType TextToWhiteBase(std::string_view text)
{
    return CodeOf(kWhiteBases, text, " is not a valid whitespacetype");
}

ObserverType TextToObserver(std::string_view text)
{
    return CodeOf(kObservers, text, " is not a valid observertype");
}

DensityStandardType TextToDensityStandard(std::string_view text)
{
    return CodeOf(kDensityStandards, text, " is not a valid density standard type");
}

DensityFilterModeType TextToDensityFilterMode(std::string_view text)
{
    return CodeOf(kDensityFilterModes, text, " is not a valid density filter mode");
}

FilterType TextToFilter(std::string_view text)
{
    return CodeOf(kFilters, text, " is not a valid filtertype");
}

// Returns the code like the TextTo functions; it does not merely check.
ColorSpace CheckColorSpace(std::string_view text)
{
    return CodeOf(kColorSpaces, text, " is not a valid color space");
}

VectorKind CheckAbsoluteOrDeltaVector(std::string_view text)
{
    return CodeOf(kVectorKinds, text, " is not valid for absolute or relative vectors");
}

DeltaEFormula CheckDeltaEFormula(std::string_view text)
{
    return CodeOf(kDeltaEFormulas, text, " is not a valid delta E formula");
}

Illumination TextToIllumination(std::string_view text)
{
    // The table goes first because "F11" and "D50" also begin with the letters tested below. F2,
    // F7 and F11 thus get their own codes, and a NumberedF with number 11 is written as "F11" but
    // read back as F11.
    if (const auto type = FindCode(kIlluminations, text))
        return {.type = *type};
    if (text.starts_with(kLampPrefix))
        return {.type = IlluminationType::NumberedF,
                .fNumber = static_cast<std::uint8_t>(NumberAfter(kLampPrefix, text))};
    // Only the letter D is compared, and the number is taken from behind the 17 characters of the
    // prefix. "Dxx, Temperature:5600" gives 5600, while "D60" has nothing there and ends in
    // BadCast.
    if (text.starts_with(kDaylightPrefix.front()))
        return {.type = IlluminationType::Dxx,
                .temperature = static_cast<std::uint16_t>(NumberAfter(kDaylightPrefix, text))};
    throw TintraException(Concat(text, " is not a valid illuminationtype"));
}

}  // namespace Orvandel::Tintra
