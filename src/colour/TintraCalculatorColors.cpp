/*
 * Computes colour vectors, conversions and colour differences by picking the routine that fits a
 * colour space or a difference formula. Spectra enter through GetVector, which searches
 * kCalculations; vectors that already exist go through Convert, which searches kConversions. The
 * difference functions choose by the formula in the conditions and work either on spectra or on
 * vectors first brought to CIELab. The routines beneath report failure by an empty result or a
 * marker value, and the two Checked overloads turn both into a TintraException.
 */
#include "colour/TintraCalculator.h"

#include "colour/TintraException.h"
#include "colour/light/ColorTemperature.h"
#include "colour/spaces/ColorDifferences.h"
#include "colour/spaces/ColorNames.h"
#include "colour/spaces/Rgb.h"
#include "colour/spaces/SpectrumFromColor.h"
#include "colour/values/WhiteReference.h"

#include <algorithm>

namespace Orvandel::Tintra::TintraCalculator {

using namespace Internals;

namespace {

[[noreturn]] void Fail()
{
    throw TintraException("TintraCalculator");
}

ColorVector Checked(MaybeColor color)
{
    if (!color)
        Fail();
    return std::move(*color);
}

// The marker is compared exactly, so a routine has to return kFailedDifference itself, unrounded,
// for the failure to be noticed.
float Checked(float difference)
{
    if (difference == kFailedDifference)
        Fail();
    return difference;
}

// Serves the chromaticity spaces that are derived from XYZ. The caller's conditions name the final
// space, so a copy is relabelled CIEXYZ for the intermediate step and the caller's own conditions
// stay untouched.
template <auto fromXyz>
MaybeColor ThroughXYZ(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    OVMeasureConditions labelled = conditions;
    labelled.SetColorSpace(ColorSpace::CIEXYZ);
    return fromXyz(Checked(CalculateXYZ(spectrum, labelled)));
}

MaybeColor CalculateRGB(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    return LabToRGB(Checked(CalculateLab(spectrum, conditions)));
}

// One row per colour space that GetVector can compute from a spectrum. The search goes by space,
// so the order of the rows has no meaning; a space without a row, such as CMYK, is refused there.
struct Calculation {
    ColorSpace space;
    MaybeColor (*calculate)(const OVSpectrum&, const OVMeasureConditions&);
};

constexpr Calculation kCalculations[] = {
    {ColorSpace::CIELab, CalculateLab},
    {ColorSpace::CIELCh, CalculateLCh},
    {ColorSpace::CIEXYZ, CalculateXYZ},
    {ColorSpace::CIExyY, CalculatexyY},
    {ColorSpace::CIELChuv, CalculateLChuv},
    {ColorSpace::LABzr, CalculateLABzr},
    {ColorSpace::LCHzr, CalculateLCHzr},
    {ColorSpace::CIELuv, CalculateLuv},
    {ColorSpace::CIEuvY1976, ThroughXYZ<XYZToUvY1976>},
    {ColorSpace::CIEuvY1960, ThroughXYZ<XYZToUvY1960>},
    {ColorSpace::HunterLab, CalculateHunterLab},
    {ColorSpace::RxRyRz, CalculateRxRyRz},
    {ColorSpace::RGB, CalculateRGB},
};

// Gives a conversion that has no failure case the signature that the table's function pointer
// needs, so that Convert can check all rows alike.
template <auto convert>
MaybeColor NeverFailing(const ColorVector& color)
{
    return convert(color);
}

// Goes by way of XYZ and throws by itself when that first step yields nothing, so that the message
// names the step; the general Fail text would not.
MaybeColor RGBToLab(const ColorVector& rgb)
{
    const MaybeColor xyz = RGBToXYZ(rgb);
    if (!xyz)
        throw TintraException("Conversion failed from RGB to XYZ");
    return XYZToLab(*xyz);
}

// One direct step from source to target. Convert does not chain rows, so a pair without a row is
// refused even where two rows together would lead there: CIExyY to CIELab is one such pair.
// LabToLCh serves three rows because the polar form is computed alike for each of these spaces.
struct Conversion {
    ColorSpace source;
    ColorSpace target;
    MaybeColor (*convert)(const ColorVector&);
};

// The way to RGB is not listed: it is open to CMYK and to whatever reaches CIELab.
constexpr Conversion kConversions[] = {
    {ColorSpace::CIEXYZ, ColorSpace::CIELab, NeverFailing<XYZToLab>},
    {ColorSpace::CIELab, ColorSpace::CIEXYZ, NeverFailing<LabToXYZ>},
    {ColorSpace::CIELab, ColorSpace::CIELCh, NeverFailing<LabToLCh>},
    {ColorSpace::LABzr, ColorSpace::LCHzr, NeverFailing<LabToLCh>},
    {ColorSpace::CIELuv, ColorSpace::CIELChuv, NeverFailing<LabToLCh>},
    {ColorSpace::CIEXYZ, ColorSpace::CIExyY, XYZToxyY},
    {ColorSpace::CIEXYZ, ColorSpace::CIEuvY1960, XYZToUvY1960},
    {ColorSpace::CIExyY, ColorSpace::CIEuvY1960, XYZToUvY1960},
    {ColorSpace::CIEXYZ, ColorSpace::CIEuvY1976, XYZToUvY1976},
    {ColorSpace::CIExyY, ColorSpace::CIEuvY1976, XYZToUvY1976},
    {ColorSpace::RGB, ColorSpace::CIELab, RGBToLab},
};

ColorSpace PolarFormOf(ColorSpace space)
{
    switch (space) {
    case ColorSpace::CIELab:
        return ColorSpace::CIELCh;
    case ColorSpace::CIELuv:
        return ColorSpace::CIELChuv;
    case ColorSpace::LABzr:
        return ColorSpace::LCHzr;
    default:
        Fail();
    }
}

// Since 0 stands for "not given", a factor of exactly 0 cannot be asked for. For CMC the input (0,
// 1.5, 0) becomes (2, 1.5, 1); for CIE2000 it becomes (1, 1.5, 1).
DifferenceFactors FactorsFor(DeltaEFormula formula, float kL, float kC, float kH)
{
    const auto givenOr = [](float factor, float usual) { return factor == 0.0f ? usual : factor; };
    return {givenOr(kL, formula == DeltaEFormula::CMC ? 2.0f : 1.0f), givenOr(kC, 1.0f), givenOr(kH, 1.0f)};
}

}  // namespace

void SetWhiteReference(const OVSpectrum& spectrum)
{
    // A new sample is made instead of changing the old one, so whoever still shares the previous
    // reference keeps it unchanged.
    ReplaceWhiteReference(std::make_shared<const OVSample>(OVSample{{spectrum}}));
}

ColorVector GetVector(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const ColorSpace space = conditions.GetColorSpace();
    const auto calculation = std::ranges::find(kCalculations, space, &Calculation::space);
    if (calculation == std::end(kCalculations))
        throw TintraException("GetVector not supported for ColorSpace " + ColorSpaceToText(space));
    return Checked(calculation->calculate(spectrum, conditions));
}

ColorVector Convert(const ColorVector& color, ColorSpace target)
{
    const ColorSpace source = color.GetConditions().GetColorSpace();
    if (source == target)
        return color;
    // The inner call asks for CIELab and so cannot come back to this branch: the recursion is one
    // level deep. XYZ, for example, goes to CIELab and from there to RGB, and a source that cannot
    // reach CIELab throws in the inner call.
    if (target == ColorSpace::RGB)
        return source == ColorSpace::CMYK ? CMYKToRGB(color) : LabToRGB(Convert(color, ColorSpace::CIELab));

    const auto conversion = std::ranges::find_if(kConversions, [&](const Conversion& candidate) {
        return candidate.source == source && candidate.target == target;
    });
    if (conversion == std::end(kConversions))
        throw TintraException("Conversion not supported from ColorSpace " + ColorSpaceToText(source) +
                              " to ColorSpace " + ColorSpaceToText(target));
    // Only the three components are taken from the routine. The conditions come from the source
    // colour, so that its other settings survive, and therefore the space has to be set to the
    // target afterwards; without that the result would still carry the source's label.
    ColorVector converted(Checked(conversion->convert(color)).GetTriple(), color.GetConditions());
    converted.GetConditions().SetColorSpace(target);
    return converted;
}

OVSpectrum GetSpectrumFromColor(const ColorVector& color)
{
    constexpr SearchLimits kLimits = {.tolerance = 0.1, .useCie94 = false, .mostSteps = 1000};
    // A search that ends without coming within the tolerance is an error, and the spectrum it
    // ended with is not handed out.
    const FoundSpectrum found = SpectrumFromColor(Convert(color, ColorSpace::CIELab), kLimits);
    if (!found.reached)
        throw TintraException("TintraCalculator: Conversion out of Range");
    return found.spectrum;
}

std::string GetColorName(const OVSpectrum& spectrum)
{
    return ColorClassToText(GetColorNameClass(spectrum));
}

float GetDeltaE(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                float kL, float kC, float kH)
{
    const DeltaEFormula formula = conditions.GetDeltaEFormula();
    // Only CMC, CIE94 and CIE2000 use the factors. For the other formulas they are worked out but
    // have no effect.
    const DifferenceFactors factors = FactorsFor(formula, kL, kC, kH);
    switch (formula) {
    case DeltaEFormula::CIELab:
        return Checked(DeltaECIELab(first, second, conditions));
    case DeltaEFormula::LABzr:
        return Checked(DeltaELABzr(first, second, conditions));
    case DeltaEFormula::CIELuv:
        return Checked(DeltaECIELuv(first, second, conditions));
    case DeltaEFormula::FMCII:
        return Checked(DeltaEFMCII(first, second, conditions));
    case DeltaEFormula::CMC:
        return Checked(DeltaECMC(first, second, conditions, factors));
    case DeltaEFormula::CIE94:
        return Checked(DeltaE94(first, second, conditions, factors));
    case DeltaEFormula::CIE2000:
        return Checked(DeltaE2000(first, second, conditions, factors));
    default:
        throw TintraException("GetDeltaE not supported for DeltaEFormula " + DeltaEFormulaToText(formula));
    }
}

float GetDeltaELab(const ColorVector& first, const ColorVector& second, float kL, float kC, float kH)
{
    // The formula of the second vector is ignored. Both vectors are converted before the formula
    // is examined, so a colour that cannot reach CIELab fails with the message of Convert, even if
    // the formula would be refused too.
    const DeltaEFormula formula = first.GetConditions().GetDeltaEFormula();
    const DifferenceFactors factors = FactorsFor(formula, kL, kC, kH);
    const ColorVector firstLab = Convert(first, ColorSpace::CIELab);
    const ColorVector secondLab = Convert(second, ColorSpace::CIELab);
    switch (formula) {
    case DeltaEFormula::CIELab:
        return Checked(VectorDistance(firstLab, secondLab));
    case DeltaEFormula::CMC:
        return Checked(DeltaECMCKernel(firstLab, secondLab, factors));
    case DeltaEFormula::CIE94:
        return Checked(DeltaE94Kernel(firstLab, secondLab, factors));
    case DeltaEFormula::CIE2000:
        return Checked(DeltaE2000Kernel(firstLab, secondLab, factors));
    default:
        Fail();
    }
}

ColorVector GetDeltaLCh(const ColorVector& first, const ColorVector& second)
{
    ColorVector delta = DeltaPolarVector(first, second);
    // The difference is in lightness, chroma and hue, so it is labelled with the polar form of the
    // first vector's space: CIELuv input gives a CIELChuv result. Any space without a polar form
    // ends in an exception here.
    delta.GetConditions().SetColorSpace(PolarFormOf(first.GetConditions().GetColorSpace()));
    return delta;
}

float GetMetamerismIndex(const OVSpectrum& first, const OVSpectrum& second,
                         const OVMeasureConditions& reference, const OVMeasureConditions& test)
{
    return Checked(MetamerismIndex(first, second, reference, test.GetIllumination()));
}

double GetCorrelatedColorTemperature(const OVSpectrum& source)
{
    // The result does not pass through Checked: a source without a temperature is an ordinary
    // answer that the caller has to test for, not an exception.
    return static_cast<double>(CalculateCCT({}, source));
}

RenderingIndex GetColorRenderingIndex(const OVSpectrum& source)
{
    return CalculateCRI({}, source);
}

}  // namespace Orvandel::Tintra::TintraCalculator
