// Spectra, conditions and matchers that the colour tests share.
#pragma once

#include "colour/TintraCalculator.h"
#include "colour/density/DensityChannels.h"
#include "colour/values/WhiteReference.h"
#include "support/Failure.h"

#include <limits>
#include <vector>

namespace Orvandel::Tintra::Internals {

constexpr int kTintraCode = 16781312;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Puts the library's process-wide state back after each test.
class FreshLibrary : public testing::Test {
protected:
    ~FreshLibrary() override
    {
        ReplaceWhiteReference(nullptr);
        SetCalibrationEntries(FilterType::Undefined, DensityStandardType::Undefined, {});
        for (const Channel channel : kChannels)
            SetUserDensityChannel(channel, {});
    }
};

inline OVMeasureConditions With(const std::vector<std::pair<std::string_view, std::string_view>>& values)
{
    OVMeasureConditions conditions;
    for (const auto& [key, value] : values)
        conditions.SetValue(key, value);
    return conditions;
}

// c0 + c1 t + c2 t^2, with t from 0 at 380 nm to 1 at 730 nm.
inline OVSpectrum Curve(double c0, double c1, double c2)
{
    OVSpectrum spectrum;
    for (int band = 0; band < kBandCount; ++band) {
        const double t = band / (kBandCount - 1.0);
        spectrum[band] = static_cast<float>(c0 + c1 * t + c2 * t * t);
    }
    return spectrum;
}

inline OVSpectrum Flat(double value)
{
    return Curve(value, 0, 0);
}

inline OVSpectrum Except(OVSpectrum spectrum, int wavelengthNm, float value)
{
    spectrum[BandAt(wavelengthNm)] = value;
    return spectrum;
}

inline auto Near(const std::vector<float>& expected, float tolerance)
{
    return testing::Pointwise(testing::FloatNear(tolerance), expected);
}

}  // namespace Orvandel::Tintra::Internals
