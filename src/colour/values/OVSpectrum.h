// The colour library's spectrum: 36 values and the conditions under which they were measured.
#pragma once

#include "colour/values/OVMeasureConditions.h"
#include "common/Spectrum.h"

#include <cstddef>
#include <span>

namespace Orvandel::Tintra {

class OVSpectrum {
public:
    OVSpectrum() = default;

    // TintraException for any other number of values than 36.
    explicit OVSpectrum(std::span<const float> measured, const OVMeasureConditions& conditions = {});

    bool HasData() const;  // some value is above 0

    static constexpr int GetSize() { return kBandCount; }
    const Spectrum& GetValues() const { return values; }
    Spectrum& GetValues() { return values; }
    float operator[](std::size_t index) const { return values[index]; }
    float& operator[](std::size_t index) { return values[index]; }

    const OVMeasureConditions& GetConditions() const { return conditions; }
    OVMeasureConditions& GetConditions() { return conditions; }

    // Both give 0 outside the grid.
    static int IndexOfWavelength(int wavelengthNm);
    static int WavelengthOfIndex(int index);

    bool operator==(const OVSpectrum&) const = default;

private:
    OVMeasureConditions conditions;
    Spectrum values{};
};

}  // namespace Orvandel::Tintra
