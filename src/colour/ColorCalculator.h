// Turns a measured spectrum into colour values and densities, under the conditions that the application set.
#pragma once

#include "colour/values/OVSpectrum.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::SDK {

struct DensityResult {
    float density = 0.0f;
    std::string filter;  // the filter mode; in the mode "Auto", the filter that it chose
};

struct DensitiesResult {
    std::array<float, 4> densities{};  // Cyan, Magenta, Yellow, Black
    std::string filter;                // the automatic choice, whatever the filter mode
};

// Failures of the colour library pass through as TintraException; a spectrum without 36 values is one.
class ColorCalculator {
public:
    // The library's default conditions, but with the white base "Absolute".
    ColorCalculator();

    // A refused key or value is a TintraException, a daylight without a readable temperature a BadCast. An
    // illumination is refused too where its light has no table that colours could be computed with.
    void SetCondition(std::string_view key, std::string_view value);
    std::string GetCondition(std::string_view key) const;

    // The paper white. It also becomes the white reference of the whole process.
    void SetSubstrate(std::span<const float> spectrum);

    // The components in the configured colour space. ErrorCode::SpectralValue for a spectral value outside
    // 0..2 (as SDKError) and for a first component outside 0..150 (as TOLMException).
    std::array<float, 3> GetColorVector(std::span<const float> spectrum) const;

    // SDKError with ErrorCode::NoSubstrate for the white base "Paper" without a substrate.
    DensityResult GetDensity(std::span<const float> spectrum) const;
    DensitiesResult GetAllDensities(std::span<const float> spectrum);

    static Tintra::OVSpectrum MakeSpectrum(std::span<const float> spectrum);

private:
    Tintra::OVSpectrum substrate;
    Tintra::OVMeasureConditions conditions;
};

// The filter's place in DensitiesResult::densities; 4 for any other name.
std::uint32_t GetDensityFilterIndex(std::string_view filter);

[[noreturn]] void ReportUnknownKey(std::string_view key);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
