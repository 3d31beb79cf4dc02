// A colour value: up to four components, and the conditions that name their colour space.
#pragma once

#include "colour/values/OVMeasureConditions.h"

#include <array>
#include <cstddef>
#include <span>

namespace Orvandel::Tintra {

// The components of a space with three axes.
using Triple = std::array<float, 3>;

// Components that are not given are 0.
class ColorVector {
public:
    ColorVector() = default;
    ColorVector(float c0, float c1, float c2, const OVMeasureConditions& conditions)
        : components{c0, c1, c2, 0.0f}, conditions(conditions)
    {
    }
    ColorVector(std::span<const float> values, const OVMeasureConditions& conditions);  // at most four

    float operator[](std::size_t axis) const { return components[axis]; }
    float& operator[](std::size_t axis) { return components[axis]; }
    Triple GetTriple() const { return {components[0], components[1], components[2]}; }

    ColorVector& operator-=(const ColorVector& other);
    void MultiplyElements(const ColorVector& other);
    float GetNorm() const;

    const OVMeasureConditions& GetConditions() const { return conditions; }
    OVMeasureConditions& GetConditions() { return conditions; }
    void SetConditions(const OVMeasureConditions& value) { conditions = value; }

    // Those of the calculation, but with the filter through which the spectrum was measured.
    void SetConditions(const OVMeasureConditions& ofSpectrum, const OVMeasureConditions& ofCalculation);

private:
    std::array<float, 4> components{};
    OVMeasureConditions conditions;
};

}  // namespace Orvandel::Tintra
