// X, Y and Z, and the spaces that follow from them without CIELab.
#include "colour/spaces/ColorSpaces.h"

#include "colour/math/LinearAlgebra.h"
#include "colour/values/WhiteReference.h"
#include "colour/weights/Weightfactors.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::Tintra::Internals {

Triple GetWhitePointXYZ(const OVMeasureConditions& conditions)
{
    Triple white = WeightfactorCache::Instance().Lookup(conditions).GetWhitePoint();
    // Kept apart because the loop overwrites white[1] before it reaches Z.
    const float whiteY = white[1];
    for (float& value : white)
        value = value * whiteY / 100.0f;
    return white;
}

MaybeColor CalculateXYZ(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    constexpr Illumination kEmission{IlluminationType::Emission};

    ColorVector xyz;
    xyz.SetConditions(spectrum.GetConditions(), conditions);
    // A copy, since the white reference is divided out in place and the caller's spectrum must
    // stay as it is.
    Spectrum values = spectrum.GetValues();
    // An emission is not related to paper, so the white reference is left out even when the white
    // base asks for it.
    if (conditions.GetIllumination() == kEmission)
        xyz.GetConditions().SetIllumination(kEmission);  // drops a user illuminant
    else if (conditions.GetWhiteBase() == WhiteBaseType::Paper && !DivideByWhiteReference(values))
        return std::nullopt;

    // The lookup must use the result's conditions, which by now include the switch to emission,
    // and not the argument's.
    const Triple sums = WeightfactorCache::Instance().Lookup(xyz.GetConditions()).Weigh(values);
    for (int axis = 0; axis < kAxisCount; ++axis)
        xyz[axis] = sums[axis];
    return xyz;
}

MaybeColor CalculateHunterLab(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    // Both opponent axes are divided by the root. For a Y of 0 this floor prevents a division by
    // 0, and the lightness comes out as 0.001.
    constexpr float kSmallestRoot = 0.0001f;

    const MaybeColor xyz = CalculateXYZ(spectrum, conditions);
    if (!xyz)
        return std::nullopt;
    const auto [x, y, z] = xyz->GetTriple();
    const Triple white = GetWhitePointXYZ(xyz->GetConditions());

    // The factors of illuminant C serve for every illuminant.
    const float root = std::max(std::sqrt(y), kSmallestRoot);
    // Each opponent axis compares Y with X or Z scaled so that the white has 100, so a white with
    // a Y of 100 gets 0 on both.
    return ColorVector(10.0f * root, (100.0f / white[0] * x - y) * 17.5f / root,
                       (y - 100.0f / white[2] * z) * 7.0f / root, xyz->GetConditions());
}

MaybeColor CalculateRxRyRz(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    // A filter colorimeter reads only the red lobe of x-bar; the blue lobe is taken as a share of Z.
    constexpr int kBlueLobeBandCount = BandAt(500) + 1;

    const MaybeColor xyz = CalculateXYZ(spectrum, conditions);
    if (!xyz)
        return std::nullopt;
    const auto [x, y, z] = xyz->GetTriple();
    const Triple white = GetWhitePointXYZ(xyz->GetConditions());
    const ConstFloats xWeights = WeightfactorCache::Instance().Lookup(xyz->GetConditions()).GetWeights(0);

    const float blueLobe = VectorSum(xWeights.first(kBlueLobeBandCount)) / 100.0f;
    // The white's X holds both lobes, so what the blue one does not take is the red one.
    const float redLobe = white[0] / 100.0f - blueLobe;
    const float whiteZ = white[2] / 100.0f;
    // Solves x = redLobe * Rx + blueLobe * Rz for Rx. With lobes of 0.80 and 0.15, a white with an
    // x of 95 and an Rz of 100 gives 118.75 - 18.75 = 100.
    return ColorVector(x / redLobe - z * blueLobe / (whiteZ * redLobe), y, z / whiteZ, xyz->GetConditions());
}

}  // namespace Orvandel::Tintra::Internals
