/*
 * Finds the temperature by bisection along the Planckian locus. Each trial temperature becomes a
 * radiator spectrum, then X, Y and Z, then a uv point, and the sign of the cosine between the
 * locus and the way to the target tells on which side the answer lies. The direction of the locus
 * is worked out separately, in double precision, straight from the weights. Both paths set the
 * illumination to Emission themselves.
 */
#include "colour/light/ColorTemperature.h"

#include "colour/math/Scalars.h"
#include "colour/spaces/ColorSpaces.h"
#include "colour/weights/Weightfactors.h"

namespace Orvandel::Tintra::Internals {

namespace {

constexpr double kC1WattSquareMetres = 1.19104678203084e-16;
constexpr double kC2MetreKelvin = 0.014388443415906128;
// Half the length of the chord that stands for the tangent. The search stays this far inside its
// limits: with the defaults it starts at 250 K, and the coolest radiator is 250 - 50 = 200 K.
constexpr float kTangentReachKelvin = 50.0f;

struct Uv {
    double u;
    double v;

    Uv operator-(const Uv& other) const { return {u - other.u, v - other.v}; }
    double Dot(const Uv& other) const { return u * other.u + v * other.v; }
};

double PlanckRadiance(float kelvin, int band)
{
    const double metres = BandWavelengthNm(band) * 1e-9;
    return kC1WattSquareMetres / std::pow(metres, 5.0) /
           (std::exp(kC2MetreKelvin / (Wide(kelvin) * metres)) - 1.0);
}

Uv UvOf(const ColorVector& uvY)
{
    return {Wide(uvY[0]), Wide(uvY[1])};
}

// Near a million kelvin the two ends of the tangent lie closer together than single precision can tell, and
// its direction would be rounding noise.
Uv LocusTangent(float kelvin, OVMeasureConditions conditions)
{
    conditions.SetIllumination({IlluminationType::Emission});
    const Weightfactors& weights = WeightfactorCache::Instance().Lookup(conditions);
    const auto pointAt = [&weights](float temperature) {
        std::array<double, kAxisCount> xyz{};
        for (int band = 0; band < kBandCount; ++band) {
            const double radiance = PlanckRadiance(temperature, band);
            for (int axis = 0; axis < kAxisCount; ++axis)
                xyz[axis] += Wide(weights.GetWeights(axis)[band]) * radiance;
        }
        // The scale of the radiances cancels in these quotients, so the sums need no normalising.
        const double denominator = xyz[0] + 15.0 * xyz[1] + 3.0 * xyz[2];
        return Uv{4.0 * xyz[0] / denominator, 6.0 * xyz[1] / denominator};
    };
    return pointAt(kelvin + kTangentReachKelvin) - pointAt(kelvin - kTangentReachKelvin);
}

}  // namespace

OVSpectrum PlanckSpectrum(float kelvin, const OVMeasureConditions& conditions)
{
    OVSpectrum spectrum(Spectrum{}, conditions);
    spectrum.GetConditions().SetIllumination({IlluminationType::Emission});
    for (int band = 0; band < kBandCount; ++band)
        spectrum[band] = static_cast<float>(PlanckRadiance(kelvin, band));
    return spectrum;
}

ColorVector PlanckXYZ(float kelvin, const OVMeasureConditions& conditions)
{
    OVSpectrum radiator = PlanckSpectrum(kelvin, conditions);
    // The conversion to uv accepts only CIEXYZ or CIExyY, so the space is set whatever the
    // caller's was.
    radiator.GetConditions().SetColorSpace(ColorSpace::CIEXYZ);
    const ColorVector xyz = CalculateXYZ(radiator, radiator.GetConditions()).value();
    return {xyz[0] * 100.0f / xyz[1], 100.0f, xyz[2] * 100.0f / xyz[1], xyz.GetConditions()};
}

std::optional<double> LocusCosine(float kelvin, const ColorVector& target,
                                  const OVMeasureConditions& conditions)
{
    const Uv toTarget = UvOf(target) - UvOf(XYZToUvY1960(PlanckXYZ(kelvin, conditions)).value());
    // Must come before the division, as a way of no length has no cosine.
    if (toTarget.Dot(toTarget) == 0.0)
        return 0.0;
    const Uv tangent = LocusTangent(kelvin, conditions);
    const double lengths = std::sqrt(toTarget.Dot(toTarget)) * std::sqrt(tangent.Dot(tangent));
    return lengths > 0.0 ? std::optional(tangent.Dot(toTarget) / lengths) : std::nullopt;
}

float CalculateCCT(const CCTParameters& parameters, const OVSpectrum& spectrum)
{
    OVMeasureConditions conditions = spectrum.GetConditions();
    conditions.SetColorSpace(ColorSpace::CIEXYZ);
    const MaybeColor xyz = CalculateXYZ(spectrum, conditions);
    if (!xyz || (*xyz)[1] == 0.0f)  // darkness has no colour
        return kNoTemperature;
    const ColorVector target = XYZToUvY1960(*xyz).value();
    const auto rounded = [](float kelvin) { return std::floor(kelvin + 0.5f); };

    float low = parameters.lowestKelvin + kTangentReachKelvin;
    float high = parameters.highestKelvin - kTangentReachKelvin;
    const std::optional<double> atLow = LocusCosine(low, target, conditions);
    const std::optional<double> atHigh = LocusCosine(high, target, conditions);
    // Equal signs at both ends mean that no change of sign is bracketed, so bisection has nothing
    // to find.
    if (!atLow || !atHigh || Sign(*atLow) == Sign(*atHigh))
        return kNoTemperature;

    // Throughout, low keeps the sign found at the lower end and high that of the upper end. The
    // default range of 999700 K takes about 21 halvings to shrink below 0.5 K.
    while (std::abs(high - low) > parameters.toleranceKelvin) {
        const float middle = (low + high) * 0.5f;
        const std::optional<double> cosine = LocusCosine(middle, target, conditions);
        if (!cosine)
            return kNoTemperature;
        // Sign counts 0 as positive, so an exact hit has to be caught before the signs are
        // compared.
        if (*cosine == 0.0)
            return rounded(middle);
        (Sign(*cosine) == Sign(*atHigh) ? high : low) = middle;
    }
    return rounded((low + high) * 0.5f);
}

}  // namespace Orvandel::Tintra::Internals
