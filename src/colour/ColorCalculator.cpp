#include "colour/ColorCalculator.h"

#include "colour/TintraCalculator.h"
#include "colour/TintraException.h"
#include "colour/weights/SpectralTable.h"
#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/SDKError.h"
#include "common/Text.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::SDK {

using namespace Tintra;

namespace {

constexpr float kHighestSpectralValue = 2.0f;  // leaves room for the glow of optical brighteners
constexpr float kHighestFirstComponent = 150.0f;

// The order of DensitiesResult::densities, and of the filter index that the application is told.
struct DensityFilter {
    std::string_view name;
    DensityFilterModeType mode;
};
constexpr std::array<DensityFilter, 4> kDensityFilters = {{
    {"Cyan", DensityFilterModeType::Cyan},
    {"Magenta", DensityFilterModeType::Magenta},
    {"Yellow", DensityFilterModeType::Yellow},
    {"Black", DensityFilterModeType::Black},
}};

// Puts the filter mode back as it was, also when a density fails. It keeps the code, not the text, since the
// four densities of every patch pass through here.
class ScopedFilterMode {
public:
    explicit ScopedFilterMode(OVMeasureConditions& conditions)
        : conditions(conditions), saved(conditions.GetDensityFilterMode())
    {
    }
    ~ScopedFilterMode() { conditions.SetDensityFilterMode(saved); }
    ScopedFilterMode(const ScopedFilterMode&) = delete;
    ScopedFilterMode& operator=(const ScopedFilterMode&) = delete;

private:
    OVMeasureConditions& conditions;
    DensityFilterModeType saved;
};

void CheckSpectralValues(std::span<const float> spectrum)
{
    for (const float value : spectrum)
        if (!IsWithin(value, 0.0f, kHighestSpectralValue))
            throw SDKError(ErrorCode::SpectralValue,
                           std::isnan(value) ? "NOT A NUMBER" : "spectral value out of tolerance");
}

// The texts speak of a lightness, but the limit holds in every colour space.
void CheckFirstComponent(float value)
{
    if (!IsWithin(value, 0.0f, kHighestFirstComponent))
        throw TOLMException(ErrorCode::SpectralValue,
                            std::isnan(value) ? "L value: NOT A NUMBER" : "L value out of tolerance");
}

// A light has a table, with power above zero at every wavelength. The daylight formula, taken far below the
// temperatures it was made for, gives power below zero at some wavelengths (up to 1414 K, where its colours
// run to millions), and at 0 K no numbers at all.
bool IsLight(const Illumination& illumination)
{
    OVMeasureConditions alone;
    alone.SetIllumination(illumination);
    try {
        const Internals::SpectralTable table = illumination.type == IlluminationType::Dxx
                                                   ? Internals::BuildDaylightTable(alone)
                                                   : Internals::GetIlluminantTable(illumination);
        return std::ranges::all_of(table.values,
                                   [](float value) { return std::isfinite(value) && value > 0.0f; });
    } catch (const TintraException&) {
        return false;
    }
}

// A lamp without a table (F0, F13), or a daylight that is no light, would fail every colour afterwards or
// give colours that mean nothing; they are refused here instead. "Undefined" and "Userdefined" are kept,
// although they fail colours too: they name no light on purpose. A lamp without a readable number is a colour
// setting refused, while a daylight without its temperature stays a bad cast.
Illumination UsableIllumination(std::string_view text)
{
    const auto refusal = [text] { return TintraException(Concat(text, " is not a valid illuminationtype")); };
    Illumination illumination;
    try {
        illumination = TextToIllumination(text);
    } catch (const BadCast&) {
        if (text.starts_with('F'))
            throw refusal();
        throw;
    }
    const bool numbered =
        illumination.type == IlluminationType::NumberedF || illumination.type == IlluminationType::Dxx;
    if (numbered && !IsLight(illumination))
        throw refusal();
    return illumination;
}

}  // namespace

ColorCalculator::ColorCalculator()
{
    conditions.SetWhiteBase(WhiteBaseType::Absolute);
}

void ColorCalculator::SetCondition(std::string_view key, std::string_view value)
{
    if (key == ConditionKey::kIllumination)
        conditions.SetIllumination(UsableIllumination(value));
    else
        conditions.SetValue(key, value);
}

std::string ColorCalculator::GetCondition(std::string_view key) const
{
    return conditions.GetValue(key);
}

void ColorCalculator::SetSubstrate(std::span<const float> spectrum)
{
    substrate = MakeSpectrum(spectrum);
    TintraCalculator::SetWhiteReference(substrate);
}

std::array<float, 3> ColorCalculator::GetColorVector(std::span<const float> spectrum) const
{
    CheckSpectralValues(spectrum);
    const Triple color = TintraCalculator::GetVector(MakeSpectrum(spectrum), conditions).GetTriple();
    CheckFirstComponent(color[0]);
    return color;
}

DensityResult ColorCalculator::GetDensity(std::span<const float> spectrum) const
{
    if (conditions.GetWhiteBase() == WhiteBaseType::Paper) {
        if (!substrate.HasData())
            throw SDKError(ErrorCode::NoSubstrate, "no substrate set");
        TintraCalculator::SetWhiteReference(substrate);
    }

    const OVSpectrum measured = MakeSpectrum(spectrum);
    const float density = TintraCalculator::GetDensity(measured, conditions);
    const DensityFilterModeType mode = conditions.GetDensityFilterMode();
    if (mode == DensityFilterModeType::Auto)
        return {density, TintraCalculator::GetDensityFilterName(measured, conditions)};
    return {density, DensityFilterModeToText(mode)};
}

DensitiesResult ColorCalculator::GetAllDensities(std::span<const float> spectrum)
{
    const ScopedFilterMode callersMode(conditions);
    DensitiesResult result;
    for (std::size_t i = 0; i < kDensityFilters.size(); ++i) {
        conditions.SetDensityFilterMode(kDensityFilters[i].mode);
        result.densities[i] = GetDensity(spectrum).density;
    }
    conditions.SetDensityFilterMode(DensityFilterModeType::Auto);
    result.filter = GetDensity(spectrum).filter;
    return result;
}

OVSpectrum ColorCalculator::MakeSpectrum(std::span<const float> spectrum)
{
    return OVSpectrum(spectrum);
}

std::uint32_t GetDensityFilterIndex(std::string_view filter)
{
    return static_cast<std::uint32_t>(std::ranges::find(kDensityFilters, filter, &DensityFilter::name) -
                                      kDensityFilters.begin());
}

void ReportUnknownKey(std::string_view key)
{
    throw SDKError(ErrorCode::UnknownConditionKey, Concat("unknown key ", key));
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
