#include "colour/ColorCalculator.h"

#include "colour/TintraCalculator.h"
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

}  // namespace

ColorCalculator::ColorCalculator()
{
    conditions.SetWhiteBase(WhiteBaseType::Absolute);
}

void ColorCalculator::SetCondition(std::string_view key, std::string_view value)
{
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
