/*
 * Measures how far apart two colours look. The functions that take two spectra turn both into
 * colours under the same conditions and pass these to a kernel holding the formula; if either
 * colour is missing, the answer is kFailedDifference. The first colour is the standard: the FMC,
 * CMC and CIE94 kernels take their tolerances from it alone, so exchanging the colours can change
 * their result. The metamerism index and the comparison with a given Lab value add a correction of
 * the spectra or colours before they measure.
 */
#include "colour/spaces/ColorDifferences.h"

#include "colour/math/Scalars.h"
#include "colour/spaces/ColorSpaces.h"
#include "colour/values/WhiteReference.h"
#include "colour/weights/Weightfactors.h"
#include "common/Numeric.h"

namespace Orvandel::Tintra::Internals {

namespace {

// The factors are handed on to the kernel as they are; kernels without any get an empty pack.
template <typename Calculation, typename Kernel, typename... Factors>
float Difference(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                 Calculation calculate, Kernel kernel, const Factors&... factors)
{
    const MaybeColor firstColor = calculate(first, conditions);
    const MaybeColor secondColor = calculate(second, conditions);
    return firstColor && secondColor ? kernel(*firstColor, *secondColor, factors...) : kFailedDifference;
}

// Each factor is a divisor in the formulas that ask this.
bool HasZero(const DifferenceFactors& factors)
{
    return factors.kL == 0.0f || factors.kC == 0.0f || factors.kH == 0.0f;
}

// The cone responses of the Friele-MacAdam-Chickering formula.
Triple PqsOf(const ColorVector& xyz)
{
    const double x = Wide(xyz[0]);
    const double y = Wide(xyz[1]);
    const double z = Wide(xyz[2]);
    return {static_cast<float>(0.724 * x + 0.382 * y - 0.098 * z),
            static_cast<float>(-0.48 * x + 1.37 * y + 0.1276 * z), static_cast<float>(0.686 * z)};
}

float FmcKernel(const ColorVector& firstXyz, const ColorVector& secondXyz)
{
    const auto [p, q, s] = PqsOf(firstXyz);
    const auto [p2, q2, s2] = PqsOf(secondXyz);
    const float y = firstXyz[1];
    const float r = SquaredLength(p, q);
    // Written as negated comparisons so that NaN fails too. A positive r is needed as a divisor,
    // and a positive Y or Z keeps bSquared above 0.
    if (!(r > 0.0f) || !(y > 0.0f || firstXyz[2] > 0.0f))
        return kFailedDifference;

    const double pSquared = Square(Wide(p));
    const double qSquared = Square(Wide(q));
    const auto aSquared = static_cast<float>(
        0.0000173 * Wide(r) / (1.0 + 2.73 * pSquared * qSquared / SquaredLength(pSquared, qSquared)));
    const float bSquared = 0.0003098f * (Square(s) + 0.2015f * Square(y));

    // Splits the change in p and q into a part along the first colour's own direction, which
    // counts as lightness, and a part across it, which counts as red-green. If the second colour
    // is exactly twice the first, with p = 3 and q = 4, then along is 25, the part across is 4 * 3
    // - 3 * 4 = 0, and yellowBlue is 25 * s / 25 - s = 0: only lightness differs.
    const float along = p * (p2 - p) + q * (q2 - q);
    const float redGreenSquared = Square(q * (p2 - p) - p * (q2 - q)) / (aSquared * r);
    const float yellowBlue = along * s / r - (s2 - s);
    const float lightnessSquared = 0.077841f * Square(along) / (aSquared * r);

    const float y2 = y * y;
    const float y3 = y2 * y;
    const float y4 = y3 * y;
    // Both polynomials scale the tolerances with the luminance of the first colour: k1 for the two
    // chromatic parts, k2 for lightness.
    const float k1 = 0.55669f + 0.049434f * y - 8.2575e-4f * y2 + 7.9172e-6f * y3 - 3.0087e-8f * y4;
    const float k2 = 0.17548f + 0.027556f * y - 5.7262e-4f * y2 + 6.3893e-6f * y3 - 2.6731e-8f * y4;
    return std::sqrt(Square(k1) * (redGreenSquared + Square(yellowBlue) / bSquared) +
                     Square(k2) * lightnessSquared);
}

// The root of C^7 / (C^7 + 25^7): 0 for a grey, 1 for a strong colour.
double ChromaWeight(double chroma)
{
    // At a chroma of exactly 25 the fraction is one half and the weight 0.707.
    constexpr double k25ToTheSeventh = 6103515625.0;
    const double seventh = Square(chroma * chroma * chroma) * chroma;
    return std::sqrt(seventh / (seventh + k25ToTheSeventh));
}

// Chroma and hue after CIEDE2000 has stretched the a* axis.
struct Primed {
    // A grey has no hue and gets 0. Without the test, atan2 could return pi for a negative zero.
    Primed(double a, double b)
        : chroma(std::sqrt(SquaredLength(a, b))), hueRadians(a == 0.0 && b == 0.0 ? 0.0 : std::atan2(b, a))
    {
    }

    // Moves the range of atan2 to 0 to 360 degrees: -90 becomes 270.
    double HueDegrees() const { return hueRadians * kDegreesPerRadian + (hueRadians < 0.0 ? 360.0 : 0.0); }

    double chroma;
    double hueRadians;
};

// Two angles from atan2 differ by at most a full turn, so one correction is enough. From 170 to
// -170 degrees the difference of -340 becomes 20.
double ShorterWayRound(double radians)
{
    constexpr double kPi = std::numbers::pi;
    if (radians > kPi)
        return radians - 2.0 * kPi;
    return radians < -kPi ? radians + 2.0 * kPi : radians;
}

}  // namespace

// The tolerances sl, sc and sh come from the first colour. This formula has adjustable factors for
// lightness and chroma only, so kH is not read.
float DeltaECMCKernel(const ColorVector& first, const ColorVector& second, const DifferenceFactors& factors)
{
    const auto [lightness, chroma, hue] = LabToLCh(first).GetTriple();
    const auto [deltaL, deltaC, deltaH] = DeltaPolarVector(first, second).GetTriple();

    // The constant takes over for dark colours where the curve has come down to about the same
    // value: at a lightness of 16 it gives 0.511.
    const float sl = lightness > 16.0f ? 0.040975f * lightness / (1.0f + 0.01765f * lightness) : 0.511f;
    const float sc = 0.0638f * chroma / (1.0f + 0.0131f * chroma) + 0.638f;
    const float chromaToTheFourth = Square(Square(chroma));
    const float f = std::sqrt(chromaToTheFourth / (chromaToTheFourth + 1900.0f));
    const auto t = static_cast<float>(IsWithin(hue, 164.0f, 345.0f)
                                          ? 0.56 + std::abs(Wide(0.2f) * CosDegrees(Wide(hue) + 168.0))
                                          : 0.36 + std::abs(Wide(0.4f) * CosDegrees(Wide(hue) + 35.0)));
    // For a grey f is 0 and the hue tolerance equals that of chroma; for a strong colour f nears 1
    // and t, which depends on hue, takes full effect.
    const float sh = sc * (f * t + 1.0f - f);
    return std::sqrt(Square(deltaC / (factors.kC * sc)) + Square(deltaL / (factors.kL * sl)) +
                     Square(deltaH / sh));
}

float DeltaE94Kernel(const ColorVector& first, const ColorVector& second, const DifferenceFactors& factors)
{
    if (HasZero(factors))
        return kFailedDifference;
    const auto [deltaL, deltaC, deltaH] = DeltaPolarVector(first, second).GetTriple();
    // A first colour with a chroma of 40 gives sc = 2.8 and sh = 1.6, so strong colours may differ
    // more before it counts.
    const float sc = 1.0f + 0.045f * ChromaOf(first);
    const float sh = 1.0f + 0.015f * ChromaOf(first);
    return std::sqrt(Square(deltaL / factors.kL) + Square(deltaC / (factors.kC * sc)) +
                     Square(deltaH / (factors.kH * sh)));
}

// The weights are built from means of both colours, so exchanging the two gives the same
// difference, unlike in the CMC and CIE94 kernels.
float DeltaE2000Kernel(const ColorVector& first, const ColorVector& second, const DifferenceFactors& factors)
{
    if (HasZero(factors))
        return kFailedDifference;
    // Uses the chroma from before the stretch. Near grey g is 0.5 and a* grows by half; for strong
    // colours g goes to 0 and a* stays as it is.
    const double g = 0.5 * (1.0 - ChromaWeight((Wide(ChromaOf(first)) + Wide(ChromaOf(second))) / 2.0));
    const Primed one((1.0 + g) * Wide(first[1]), Wide(first[2]));
    const Primed two((1.0 + g) * Wide(second[1]), Wide(second[2]));
    // A NaN in a* or b* ends up in the hue, so this one test covers both.
    if (IsNaN(one.hueRadians) || IsNaN(two.hueRadians))
        return kFailedDifference;

    const double deltaL = Wide(first[0] - second[0]);
    const double deltaC = two.chroma - one.chroma;
    const double deltaHue = ShorterWayRound(two.hueRadians - one.hueRadians);
    // The hue difference as a length: 0 if either colour is grey. It keeps the sign of the turn,
    // which the mixed term at the end needs.
    const double deltaH = 2.0 * std::sqrt(one.chroma * two.chroma) * std::sin(deltaHue / 2.0);

    const double offMiddle = Square((Wide(first[0]) + Wide(second[0])) / 2.0 - 50.0);
    const double chroma = (one.chroma + two.chroma) / 2.0;
    // Hues of 350 and 20 average to 185, the wrong side of the circle; adding 180 gives 365, which
    // is 5 degrees. Values above 360 do no harm to the cosines, and the bell curve around 275 has
    // almost vanished there.
    const bool acrossZero = std::abs(one.HueDegrees() - two.HueDegrees()) > 180.0;
    const double hue = (one.HueDegrees() + two.HueDegrees()) / 2.0 + (acrossZero ? 180.0 : 0.0);

    const double t = 1.0 - 0.17 * CosDegrees(hue - 30.0) + 0.24 * CosDegrees(2.0 * hue) +
                     0.32 * CosDegrees(3.0 * hue + 6.0) - 0.20 * CosDegrees(4.0 * hue - 63.0);
    // Smallest, at 1, for a mean lightness of 50, and larger towards both black and white: about
    // 1.75 at 100.
    const double sl = 1.0 + 0.015 * offMiddle / std::sqrt(20.0 + offMiddle);
    const double sc = 1.0 + 0.045 * chroma;
    const double sh = 1.0 + 0.015 * chroma * t;
    // Confined to the blues: 30 degrees at a hue of 275, and falling off quickly on both sides.
    const double blueRotation = 30.0 * std::exp(-Square((hue - 275.0) / 25.0));
    const double rt = -SinDegrees(2.0 * blueRotation) * 2.0 * ChromaWeight(chroma);

    const double l = deltaL / (Wide(factors.kL) * sl);
    const double c = deltaC / (Wide(factors.kC) * sc);
    const double h = deltaH / (Wide(factors.kH) * sh);
    // The mixed term may be negative, but the root stays real: rt is never beyond 2 * sin 60 =
    // 1.73 in size, and c * c + h * h outweighs any such product up to 2.
    return static_cast<float>(std::sqrt(l * l + c * c + h * h + rt * c * h));
}

float DeltaECIELab(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions)
{
    return Difference(first, second, conditions, CalculateLab, VectorDistance);
}

float DeltaECIELuv(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions)
{
    return Difference(first, second, conditions, CalculateLuv, VectorDistance);
}

float DeltaELABzr(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions)
{
    return Difference(first, second, conditions, CalculateLABzr, VectorDistance);
}

// Unlike the other formulas with a kernel here, this one starts from X, Y and Z.
float DeltaEFMCII(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions)
{
    return Difference(first, second, conditions, CalculateXYZ, FmcKernel);
}

float DeltaECMC(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                const DifferenceFactors& factors)
{
    return Difference(first, second, conditions, CalculateLab, DeltaECMCKernel, factors);
}

float DeltaE94(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
               const DifferenceFactors& factors)
{
    return Difference(first, second, conditions, CalculateLab, DeltaE94Kernel, factors);
}

float DeltaE2000(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                 const DifferenceFactors& factors)
{
    return Difference(first, second, conditions, CalculateLab, DeltaE2000Kernel, factors);
}

// Asks how much a pair that matches under the reference drifts apart under the test illumination.
float MetamerismIndex(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& reference,
                      const Illumination& testIllumination)
{
    OVMeasureConditions test = reference;
    test.SetIllumination(testIllumination);

    const MaybeColor firstReference = CalculateXYZ(first, reference);
    const MaybeColor secondReference = CalculateXYZ(second, reference);
    if (!firstReference || !secondReference)
        return kFailedDifference;

    // A mismatch already present under the reference is divided out first, axis by axis. With a Y
    // of 50 and 40 there, the second colour's Y under the test light is multiplied by 1.25, so 44
    // becomes 55. An axis that is 0 under the reference stays uncorrected. The kernel takes
    // secondXyz by value because it changes it.
    return Difference(first, second, test, CalculateXYZ,
                      [&](const ColorVector& firstXyz, ColorVector secondXyz) {
                          for (int axis = 0; axis < kAxisCount; ++axis)
                              if ((*secondReference)[axis] != 0.0f)
                                  secondXyz[axis] *= (*firstReference)[axis] / (*secondReference)[axis];
                          return VectorDistance(XYZToLab(firstXyz), XYZToLab(secondXyz));
                      });
}

// Works on bare values under the conditions that lab carries. The spectrum is taken by value, as
// the division by the white reference overwrites it.
float DeltaELabToSpectrum(const ColorVector& lab, Spectrum values)
{
    const OVMeasureConditions& conditions = lab.GetConditions();
    // Only a paper white base calls for the division, and a division that fails leaves nothing to
    // compare.
    if (conditions.GetWhiteBase() == WhiteBaseType::Paper && !DivideByWhiteReference(values))
        return kFailedDifference;
    const Weightfactors& weights = WeightfactorCache::Instance().Lookup(conditions);
    return VectorDistance({LabOf(weights.Weigh(values), weights.GetWhitePoint()), conditions}, lab);
}

}  // namespace Orvandel::Tintra::Internals
