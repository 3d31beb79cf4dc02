/*
 * Computes the colour rendering index of a light source by comparing test colours under it and
 * under a reference of similar colour temperature. CalculateCRI picks the reference, adapts the
 * colours seen under the source to the reference white, and averages the index over the samples.
 * The coordinates passed between the helpers have the luminance first and two chromaticity values
 * after it. All XYZ values are computed under CRIConditions, with the illuminant replaced where a
 * sample is lit.
 */
#include "colour/light/ColorRendering.h"

#include "colour/light/ColorTemperature.h"
#include "colour/math/Scalars.h"
#include "colour/spaces/ColorSpaces.h"
#include "colour/tables/CieTables.h"
#include "colour/weights/SpectralTable.h"

#include <algorithm>
#include <vector>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr float kDaylightFromKelvin = 5000.0f;  // below it the reference is a Planckian radiator
// A colour shift of 5 costs 23 points, so that sample scores 77.
constexpr double kIndexPerColorDifference = 4.6;

// The position here is the index used by DaylightReference, and ChooseDaylightReference turns it
// back into a name.
constexpr std::array<IlluminationType, kDaylightReferenceCount> kDaylights = {
    IlluminationType::D50, IlluminationType::D55, IlluminationType::D65, IlluminationType::D75};

// Each value is the mean over the band that ends at its wavelength.
Spectrum TestColourSample(std::size_t index)
{
    // at() throws for an index beyond the table, which limits how many samples can be asked for.
    const Cie::Table& table = Cie::kTestColourSamples.at(index);
    Spectrum values;
    for (int band = 0; band < kBandCount; ++band) {
        const int nm = BandWavelengthNm(band);
        // Trapezoidal weights of 1, 2 and 1, for a table whose step is half a band. Values of 0.2,
        // 0.3 and 0.4 give 1.2 / 4 = 0.3.
        const double sum =
            Wide(table.At(nm - kBandStepNm)) + 2.0 * Wide(table.At(nm - table.stepNm)) + Wide(table.At(nm));
        values[band] = static_cast<float>(sum / 4.0);
    }
    return values;
}

Spectrum DaylightReference(std::size_t index)
{
    const SpectralTable table = GetIlluminantTable({kDaylights.at(index)});
    Spectrum values;
    for (int band = 0; band < kBandCount; ++band)
        values[band] = table.At(BandWavelengthNm(band));
    return values;
}

}  // namespace

RenderingIndex CalculateCRI(const CRIParameters& parameters, const OVSpectrum& source)
{
    const float kelvin = CalculateCCT({}, source);
    // Written as a negation so that a NaN is caught as well as 0 and negative values.
    if (!(kelvin > 0.0f))
        return {};
    const ReferenceIlluminant reference = kelvin >= kDaylightFromKelvin
                                              ? ChooseDaylightReference(parameters, source)
                                              : ReferenceIlluminant{PlanckReference(kelvin), ""};
    const Coordinates referenceWhite = UvYOfSpectrum(reference.spectrum);
    const Coordinates sourceWhite = UvYOfSpectrum(source);
    // The source white goes through the same adaptation as the samples. A sample with the
    // chromaticity of the source then lands exactly on this white and gets no colour of its own
    // from the rounded constants.
    const Coordinates adaptedWhite = VonKriesAdaptation(sourceWhite, sourceWhite, referenceWhite);

    std::vector<OVSpectrum> samples(parameters.sampleCount);
    LoadTestColourSamples(samples, SpectrumSet::TestColourSamples);
    double sum = 0.0;
    for (const OVSpectrum& sample : samples) {
        const Coordinates wanted = UvYUnderIlluminant(sample, reference.spectrum);
        const Coordinates seen =
            VonKriesAdaptation(UvYUnderIlluminant(sample, source), sourceWhite, referenceWhite);
        // Each colour is taken relative to its own white: the reference white for the wanted one,
        // the adapted white for the seen one.
        const double shift = ColorDistance3(UCSToWUV(wanted, referenceWhite), UCSToWUV(seen, adaptedWhite));
        sum += 100.0 - kIndexPerColorDifference * shift;
    }
    // The mean is rounded to a whole number, 82.6 becoming 83. The index is returned even if the
    // whites lie too far apart; the second value tells whether they are within the limit.
    // sampleCount must be at least 1.
    return {std::trunc(sum / parameters.sampleCount + 0.5),
            ChromaticityDistance(sourceWhite, referenceWhite) <= parameters.largestChromaticityDistance,
            reference.name};
}

OVMeasureConditions CRIConditions()
{
    OVMeasureConditions conditions;
    conditions.SetIllumination({IlluminationType::Emission});
    conditions.SetObserver(ObserverType::TwoDegree);
    conditions.SetColorSpace(ColorSpace::CIEXYZ);
    return conditions;
}

void LoadTestColourSamples(std::span<OVSpectrum> spectra, SpectrumSet set)
{
    for (std::size_t i = 0; i < spectra.size(); ++i)
        spectra[i] =
            OVSpectrum(set == SpectrumSet::TestColourSamples ? TestColourSample(i) : DaylightReference(i),
                       CRIConditions());
}

// daylightCount must lie between 1 and the size of kDaylights: with none there is no nearest
// element to read, and with more the lookup throws.
ReferenceIlluminant ChooseDaylightReference(const CRIParameters& parameters, const OVSpectrum& source)
{
    std::vector<OVSpectrum> daylights(parameters.daylightCount);
    LoadTestColourSamples(daylights, SpectrumSet::DaylightReferences);
    const Coordinates sourceWhite = UvYOfSpectrum(source);
    const auto nearest = std::ranges::min_element(daylights, {}, [&](const OVSpectrum& daylight) {
        return ChromaticityDistance(UvYOfSpectrum(daylight), sourceWhite);
    });
    return {*nearest, IlluminationToText({kDaylights[nearest - daylights.begin()]})};
}

OVSpectrum PlanckReference(float kelvin)
{
    return PlanckSpectrum(kelvin, CRIConditions());
}

Triple XYZUnderCRIConditions(const OVSpectrum& light)
{
    return CalculateXYZ(light, CRIConditions()).value().GetTriple();
}

Triple XYZUnderIlluminant(const OVSpectrum& sample, const OVSpectrum& illuminant)
{
    OVMeasureConditions conditions = CRIConditions();
    // The illuminant goes into a fresh copy of the conditions, so one light does not carry over to
    // the next call.
    conditions.SetUserIlluminant(illuminant);
    return CalculateXYZ(sample, conditions).value().GetTriple();
}

// Returns Y, u and v. Equal X, Y and Z of 100 give a denominator of 1900, u = 0.2105 and v =
// 0.3158.
Coordinates XYZToUvY1960Doubles(const Triple& xyz)
{
    const double x = Wide(xyz[0]);
    const double y = Wide(xyz[1]);
    const double denominator = x + 15.0 * y + 3.0 * Wide(xyz[2]);
    return {y, 4.0 * x / denominator, 6.0 * y / denominator};
}

Coordinates UvYOfSpectrum(const OVSpectrum& light)
{
    return XYZToUvY1960Doubles(XYZUnderCRIConditions(light));
}

Coordinates UvYUnderIlluminant(const OVSpectrum& sample, const OVSpectrum& illuminant)
{
    return XYZToUvY1960Doubles(XYZUnderIlluminant(sample, illuminant));
}

// Scales the c and d of the sample by the ratio of reference to source, then converts back to u
// and v. The luminance passes through unchanged. For c = d = 2 the denominator is 17.48, which
// gives u = 0.2105 and v = 0.3158.
Coordinates VonKriesAdaptation(const Coordinates& sample, const Coordinates& source,
                               const Coordinates& reference)
{
    const auto adapted = [&](int axis) {
        return SpectrumToUCS(reference)[axis] / SpectrumToUCS(source)[axis] * SpectrumToUCS(sample)[axis];
    };
    const double c = adapted(1);
    const double d = adapted(2);
    const double denominator = 16.518 + 1.481 * c - d;
    return {sample[0], (10.872 + 0.404 * c - 4.0 * d) / denominator, 5.52 / denominator};
}

// Gives Y with the adaptation coordinates c and d, not another u and v. The u = 0.2105 and v =
// 0.3158 of equal energy become c = 2 and d = 2. v must not be 0.
Coordinates SpectrumToUCS(const Coordinates& yuv)
{
    const auto [y, u, v] = yuv;
    return {y, (4.0 - u - 10.0 * v) / v, (1.708 * v + 0.404 - 1.481 * u) / v};
}

Coordinates UCSToWUV(const Coordinates& yuv, const Coordinates& white)
{
    // Y is on a scale to 100: 64 gives 25 * 4 - 17 = 83. The other two coordinates grow with this
    // value and are 0 at the white.
    const double w = 25.0 * std::cbrt(yuv[0]) - 17.0;
    return {w, 13.0 * w * (yuv[1] - white[1]), 13.0 * w * (yuv[2] - white[2])};
}

double ColorDistance3(const Coordinates& first, const Coordinates& second)
{
    return std::sqrt(Square(first[0] - second[0]) + Square(first[1] - second[1]) +
                     Square(first[2] - second[2]));
}

// Leaves out the first coordinate, so lights of different brightness can be compared.
double ChromaticityDistance(const Coordinates& first, const Coordinates& second)
{
    return std::sqrt(SquaredLength(first[1] - second[1], first[2] - second[2]));
}

}  // namespace Orvandel::Tintra::Internals
