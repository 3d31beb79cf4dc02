// The spaces that pair a chromaticity with a luminance or a lightness.
#include "colour/spaces/ColorSpaces.h"

namespace Orvandel::Tintra::Internals {

namespace {

struct Chromaticity {
    float first;
    float second;
};

// Empty for black, which has none.
using MaybeChromaticity = std::optional<Chromaticity>;

// The point for X = Y = Z: 4 / 19 and 9 / 19, as the denominator is then 1 + 15 + 3.
constexpr Chromaticity kEqualEnergyUv = {0.21052632f, 0.47368422f};

MaybeChromaticity XyOf(const Triple& xyz)
{
    const float sum = xyz[0] + xyz[1] + xyz[2];
    if (sum == 0.0f)
        return std::nullopt;
    return Chromaticity{xyz[0] / sum, xyz[1] / sum};
}

// CIE 1976.
MaybeChromaticity UvOf(const Triple& xyz)
{
    const float denominator = xyz[0] + 15.0f * xyz[1] + 3.0f * xyz[2];
    if (denominator == 0.0f)
        return std::nullopt;
    return Chromaticity{4.0f * xyz[0] / denominator, 9.0f * xyz[1] / denominator};
}

// Black is taken for the darkest of greys.
MaybeChromaticity OwnOrOfGrey(const ColorVector& xyz, MaybeChromaticity (*chromaticityOf)(const Triple&))
{
    // Small, but not 0, so that the sums formed from it can serve as divisors. The level hardly
    // matters, since chromaticity is a ratio.
    constexpr float kDarkestGrey = 0.00001f;

    // The fallback is weighed under the colour's own conditions, so black gets the chromaticity
    // that a neutral sample has there.
    if (const MaybeChromaticity own = chromaticityOf(xyz.GetTriple()))
        return own;
    OVSpectrum grey;
    grey.GetValues().fill(kDarkestGrey);
    const MaybeColor greyXyz = CalculateXYZ(grey, xyz.GetConditions());
    return greyXyz ? chromaticityOf(greyXyz->GetTriple()) : std::nullopt;
}

// Dividing by the sum first leaves u and v as they are, because they do not depend on scale. Black
// gets the fixed equal energy point here, not the grey of its conditions.
Triple XyzToUvY(const Triple& xyz)
{
    const float sum = xyz[0] + xyz[1] + xyz[2];
    const Triple shares = sum == 0.0f ? Triple{} : Triple{xyz[0] / sum, xyz[1] / sum, xyz[2] / sum};
    const auto [u, v] = UvOf(shares).value_or(kEqualEnergyUv);
    return {u, v, xyz[1]};
}

Triple XyYToUvY(const Triple& xyY)
{
    const auto [x, y, luminance] = xyY;
    if (luminance == 0.0f)
        return {kEqualEnergyUv.first, kEqualEnergyUv.second, luminance};
    // This is X + 15Y + 3Z divided by the sum, with z written as 1 - x - y. For x = y = 1/3 it is
    // 6.333, and u becomes 1.333 / 6.333 = 0.2105.
    const float denominator = -2.0f * x + 12.0f * y + 3.0f;
    return {4.0f * x / denominator, 9.0f * y / denominator, luminance};
}

}  // namespace

MaybeColor XYZToxyY(const ColorVector& xyz)
{
    const MaybeChromaticity xy = OwnOrOfGrey(xyz, XyOf);
    if (!xy)
        return std::nullopt;
    // Black borrows only the chromaticity of the grey; its luminance stays 0. The conditions pass
    // through unchanged, whereas the uvY conversions set their own colour space.
    const bool black = !XyOf(xyz.GetTriple());
    return ColorVector(xy->first, xy->second, black ? 0.0f : xyz[1], xyz.GetConditions());
}

MaybeColor CalculatexyY(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor xyz = CalculateXYZ(spectrum, conditions);
    return xyz ? XYZToxyY(*xyz) : std::nullopt;
}

// The lightness is that of CIELAB, and u and v are the plain CIE 1976 chromaticity, not multiplied
// by lightness.
MaybeColor CalculateLuv(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor xyz = CalculateXYZ(spectrum, conditions);
    const MaybeChromaticity uv = xyz ? OwnOrOfGrey(*xyz, UvOf) : std::nullopt;
    if (!uv)
        return std::nullopt;
    return ColorVector(XYZToLab(*xyz)[0], uv->first, uv->second, xyz->GetConditions());
}

MaybeColor CalculateLChuv(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor luv = CalculateLuv(spectrum, conditions);
    return luv ? MaybeColor(LabToLCh(*luv)) : std::nullopt;
}

MaybeColor XYZToUvY1976(const ColorVector& color)
{
    const ColorSpace source = color.GetConditions().GetColorSpace();
    if (source != ColorSpace::CIEXYZ && source != ColorSpace::CIExyY)
        return std::nullopt;
    ColorVector uvY(source == ColorSpace::CIEXYZ ? XyzToUvY(color.GetTriple()) : XyYToUvY(color.GetTriple()),
                    color.GetConditions());
    uvY.GetConditions().SetColorSpace(ColorSpace::CIEuvY1976);
    return uvY;
}

// The two diagrams share u and differ only in v, which has the factor 6 here and 9 in 1976. Equal
// energy goes from 0.4737 to 0.3158, or 6 / 19. An empty result for a wrong colour space is passed
// on.
MaybeColor XYZToUvY1960(const ColorVector& color)
{
    MaybeColor uvY = XYZToUvY1976(color);
    if (uvY) {
        (*uvY)[1] = (*uvY)[1] * 2.0f / 3.0f;
        uvY->GetConditions().SetColorSpace(ColorSpace::CIEuvY1960);
    }
    return uvY;
}

}  // namespace Orvandel::Tintra::Internals
