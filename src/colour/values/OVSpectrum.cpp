/*
 * Checks and copies measured values into the fixed grid, and converts between wavelengths and
 * positions in it.
 */
#include "colour/values/OVSpectrum.h"

#include "colour/TintraException.h"
#include "common/Numeric.h"

#include <algorithm>

namespace Orvandel::Tintra {

OVSpectrum::OVSpectrum(std::span<const float> measured, const OVMeasureConditions& conditions)
    : conditions(conditions)
{
    if (measured.size() != values.size())
        throw TintraException(
            "Illegal spectrum size! (only spectral values [380 - 730nm, 10nm resolution] are supported");
    std::ranges::copy(measured, values.begin());
}

bool OVSpectrum::HasData() const
{
    // Negative values and NaN do not count as data, since neither is greater than 0.
    return std::ranges::any_of(values, [](float value) { return value > 0.0f; });
}

int OVSpectrum::IndexOfWavelength(int wavelengthNm)
{
    const int index = BandAt(wavelengthNm);
    // 0 is also the index of the first band, so the result alone does not reveal a wavelength
    // outside the grid.
    return IsWithin(index, 0, kBandCount - 1) ? index : 0;
}

int OVSpectrum::WavelengthOfIndex(int index)
{
    return IsWithin(index, 0, kBandCount - 1) ? BandWavelengthNm(index) : 0;
}

}  // namespace Orvandel::Tintra
