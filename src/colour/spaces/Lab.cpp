// CIELab, its polar form, and the two spaces that are built on that.
#include "colour/spaces/ColorSpaces.h"

#include "colour/math/Scalars.h"
#include "colour/weights/Weightfactors.h"

#include <algorithm>

namespace Orvandel::Tintra::Internals {

namespace {

// Near black the cube root gives way to a straight line.
constexpr double kKnee = 0.008856;
// The cube root of kKnee. The line gives the same value there, 7.787 * 0.008856 + 0.137931 =
// 0.20689, so the two branches join without a step.
constexpr double kKneeRoot = 0.206893034423;
constexpr float kLineSlope = 7.787f;
// This is 16 / 116, which makes L* 0 for a Y of 0.
constexpr float kLineOffset = 0.13793103f;

const Triple& WhiteOf(const ColorVector& color)
{
    return WeightfactorCache::Instance().Lookup(color.GetConditions()).GetWhitePoint();
}

float HueDegrees(float a, float b)
{
    constexpr float kGreyLimit = 0.00001f;
    if (std::abs(a) < kGreyLimit && std::abs(b) < kGreyLimit)
        return 360.0f;
    const auto hue = static_cast<float>(std::atan2(Wide(b), Wide(a)) * kDegreesPerRadian);
    // atan2 answers from -180 to 180; an angle of -90 becomes 270, and one of exactly 0 becomes
    // 360.
    return hue <= 0.0f ? hue + 360.0f : hue;
}

// The branches do not meet at L* = 16. Applications have stored values with that step in them.
float ZrLightness(float lightness)
{
    // At 16 the result drops from about 31.3 on the line to about 24.7 on the curve. The line also
    // keeps the logarithm away from a lightness of 0.
    if (lightness < 16.0f)
        return lightness / 0.511f;
    return std::log(0.040975f * lightness) / 0.040975f + 0.01765f * lightness + 34.7231f;
}

float ZrChroma(double chroma)
{
    // At chroma 0 the logarithm term is about -5.50671, which the last constant cancels, so a grey
    // keeps a chroma of practically 0.
    return static_cast<float>(12.253 * std::log(0.072158 * chroma + 0.638) + 0.181547 * chroma +
                              Wide(5.50671f));
}

// Not reduced to 0..360.
float ZrHueDegrees(float hueDegrees)
{
    struct Harmonic {
        float order;
        float sine;
        float cosine;
    };
    // At hue 0 the sines vanish and the cosine factors sum to -0.17914, which cancels the constant
    // offset below. A hue of 360 therefore stays at 360 apart from rounding.
    constexpr Harmonic kCorrection[] = {
        {1.0f, 0.13893f, -0.09622f},
        {2.0f, -0.0539f, -0.06742f},
        {3.0f, -0.04029f, -0.02137f},
        {4.0f, -0.01043f, 0.00587f},
    };

    const auto hue = static_cast<float>(DegreesToRadians(Wide(hueDegrees)));
    float corrected = hue + 0.17914f;
    for (const auto& [order, sine, cosine] : kCorrection)
        corrected += sine * std::sin(order * hue) + cosine * std::cos(order * hue);
    return static_cast<float>(RadiansToDegrees(Wide(corrected)));
}

}  // namespace

Triple LabOf(const Triple& xyz, const Triple& white)
{
    Triple f;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        // Only the proportions of the white count: Y is measured against 100, and X and Z against
        // the white scaled to a Y of 100.
        const float t = white[1] * xyz[axis] / white[axis] / 100.0f;
        // Negative ratios take the line too, so the root never gets a negative base.
        f[axis] = Wide(t) > kKnee ? std::pow(t, 0.33333334f) : kLineSlope * t + kLineOffset;
    }
    return {116.0f * f[1] - 16.0f, 500.0f * (f[0] - f[1]), 200.0f * (f[1] - f[2])};
}

ColorVector XYZToLab(const ColorVector& xyz)
{
    const auto [lightness, a, b] = LabOf(xyz.GetTriple(), WhiteOf(xyz));
    return {std::max(lightness, 0.0f), a, b, xyz.GetConditions()};
}

ColorVector LabToXYZ(const ColorVector& lab)
{
    const Triple& white = WhiteOf(lab);
    const auto expand = [&white](float f, int axis) {
        const float scale = white[axis] * 100.0f / white[1];
        // Undoes LabOf branch by branch, with the knee now tested on the root's side. For L* 50,
        // fy is 66 / 116 = 0.569, and its cube times 100 gives a Y of about 18.4.
        return Wide(f) > kKneeRoot ? f * f * f * scale : (f - kLineOffset) * scale / kLineSlope;
    };
    const float fy = (lab[0] + 16.0f) / 116.0f;
    // a* and b* are differences from fy, so X and Z can only be recovered once the lightness has
    // given fy.
    return {expand(lab[1] / 500.0f + fy, 0), expand(fy, 1), expand(fy - lab[2] / 200.0f, 2),
            lab.GetConditions()};
}

float ChromaOf(const ColorVector& lab)
{
    return std::sqrt(SquaredLength(lab[1], lab[2]));
}

ColorVector LabToLCh(const ColorVector& lab)
{
    return {lab[0], ChromaOf(lab), HueDegrees(lab[1], lab[2]), lab.GetConditions()};
}

MaybeColor CalculateLab(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor xyz = CalculateXYZ(spectrum, conditions);
    return xyz ? MaybeColor(XYZToLab(*xyz)) : std::nullopt;
}

MaybeColor CalculateLCh(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor lab = CalculateLab(spectrum, conditions);
    return lab ? MaybeColor(LabToLCh(*lab)) : std::nullopt;
}

MaybeColor CalculateLCHzr(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor lch = CalculateLCh(spectrum, conditions);
    if (!lch)
        return std::nullopt;
    const auto [lightness, chroma, hue] = lch->GetTriple();
    return ColorVector(ZrLightness(lightness), ZrChroma(Wide(chroma)), ZrHueDegrees(hue),
                       lch->GetConditions());
}

MaybeColor CalculateLABzr(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor lch = CalculateLCHzr(spectrum, conditions);
    if (!lch)
        return std::nullopt;
    const auto [lightness, chroma, hue] = lch->GetTriple();
    // Sine and cosine repeat every 360 degrees, so the unreduced hue of CalculateLCHzr does no
    // harm here.
    return ColorVector(lightness, static_cast<float>(Wide(chroma) * CosDegrees(Wide(hue))),
                       static_cast<float>(Wide(chroma) * SinDegrees(Wide(hue))), lch->GetConditions());
}

// Both inputs are rectangular, with the opponent axes in elements 1 and 2; only the result is
// polar.
ColorVector DeltaPolarVector(const ColorVector& first, const ColorVector& second)
{
    const float deltaL = first[0] - second[0];
    const float deltaC = ChromaOf(first) - ChromaOf(second);
    // The hue difference is what lightness and chroma leave of the squared distance. For nearly
    // equal hues rounding can make that remainder slightly negative, and without the absolute
    // value the root would not be a number.
    const float deltaH =
        std::sqrt(std::abs(Square(VectorDistance(first, second)) - Square(deltaL) - Square(deltaC)));
    // The sign comes from the cross product of the two hue directions. With first at a = 10, b = 0
    // and second at a = 0, b = 10 it is 100, so the hue difference is -14.14.
    const bool secondHueIsAhead = first[1] * second[2] - first[2] * second[1] > 0.0f;
    return {deltaL, deltaC, secondHueIsAhead ? -deltaH : deltaH, first.GetConditions()};
}

float VectorDistance(const ColorVector& first, const ColorVector& second)
{
    ColorVector difference = first;
    difference -= second;
    return difference.GetNorm();
}

}  // namespace Orvandel::Tintra::Internals
