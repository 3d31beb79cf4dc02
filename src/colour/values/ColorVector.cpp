/*
 * Does arithmetic on all four components at once, whatever the colour space, and leaves the
 * conditions of the left operand as they are.
 */
#include "colour/values/ColorVector.h"

#include "colour/TintraException.h"
#include "colour/math/LinearAlgebra.h"

namespace Orvandel::Tintra {

using namespace Internals;

ColorVector::ColorVector(std::span<const float> values, const OVMeasureConditions& conditions)
    : conditions(conditions)
{
    // Checked before the copy, which has room for four values only.
    if (values.size() > components.size())
        throw TintraException("A color vector has at most four components");
    VectorCopy(components, values);
}

ColorVector& ColorVector::operator-=(const ColorVector& other)
{
    VectorSubtractInPlace(components, other.components);
    return *this;
}

void ColorVector::MultiplyElements(const ColorVector& other)
{
    VectorMultiplyInPlace(components, other.components);
}

float ColorVector::GetNorm() const
{
    return VectorNorm(components);
}

void ColorVector::SetConditions(const OVMeasureConditions& ofSpectrum,
                                const OVMeasureConditions& ofCalculation)
{
    // Built aside, so that the filter is still there to be copied when ofSpectrum is this vector's
    // own conditions.
    OVMeasureConditions combined = ofCalculation;
    combined.CopyFilterFrom(ofSpectrum);
    conditions = std::move(combined);
}

}  // namespace Orvandel::Tintra
