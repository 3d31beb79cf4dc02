/*
 * Converts colours to and from screen RGB. A CIELab colour passes through XYZ and a matrix to
 * linear values, which a gamma table turns into whole levels; a spectrum is brought to CIELab
 * first. In the other direction RGB is decoded by squaring and a matrix, and CMYK is mixed
 * straight into RGB. The table is the only shared state, built on first use and constant
 * afterwards.
 */
#include "colour/spaces/Rgb.h"

#include "colour/math/LinearAlgebra.h"
#include "colour/math/Scalars.h"

#include <algorithm>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr double kFullScale = 255.0;

// The linear value at every half step from 0 to 255.
using GammaTable = std::array<float, 511>;

const GammaTable& RGBGammaTable()
{
    static const GammaTable table = [] {
        GammaTable values{};
        // Entry k belongs to level k / 2, so the last, 510, is level 255 with the linear value 1.
        // Entry 0 keeps its initial 0.
        for (std::size_t k = 1; k < values.size(); ++k)
            values[k] = static_cast<float>(std::pow(static_cast<double>(k) * 0.5 / kFullScale, 2.2222222));
        return values;
    }();
    return table;
}

// The conditions are a copy: four settings are overwritten and the others carry over from the
// input.
ColorVector UnderD50(double c0, double c1, double c2, ColorSpace space, OVMeasureConditions conditions)
{
    conditions.SetColorSpace(space);
    conditions.SetIllumination({IlluminationType::D50});
    conditions.SetObserver(ObserverType::TwoDegree);
    conditions.SetWhiteBase(WhiteBaseType::Absolute);
    return {static_cast<float>(c0), static_cast<float>(c1), static_cast<float>(c2), conditions};
}

}  // namespace

ColorVector LabToRGB(const ColorVector& lab, const OVMeasureConditions& resultConditions)
{
    // Takes XYZ on the scale where white has a Y of 100 and yields linear values of about 0 to 1.
    constexpr float kXyzToRgb[] = {
        0.03065f,  -0.01394f, -0.00476f,  // red
        -0.00969f, 0.01876f,  0.00042f,   // green
        0.00068f,  -0.00229f, 0.0107f,    // blue
    };

    Triple linear;
    MatrixTimesVector(linear, kXyzToRgb, LabToXYZ(lab).GetTriple(), 3, 3, 3);
    ColorVector rgb(LookupRGBGamma(linear), resultConditions);
    rgb.GetConditions().SetColorSpace(ColorSpace::RGB);
    return rgb;
}

MaybeColor SpectrumToRGB(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const MaybeColor lab = CalculateLab(spectrum, conditions);
    return lab ? MaybeColor(LabToRGB(*lab, conditions)) : std::nullopt;
}

MaybeColor RGBToXYZ(const ColorVector& rgb)
{
    const auto linear = [&rgb](int channel) {
        const double value = Wide(rgb[channel]) / kFullScale;
        // Squaring a negative value would make it positive, so it passes unchanged, as does one
        // that is not a number.
        return value > 0.0 ? Square(value) : value;
    };
    const double r = linear(0);
    const double g = linear(1);
    const double b = linear(2);
    if (IsNaN(r + g + b))
        return std::nullopt;
    // Each row sums to 1, so 255 in all three channels gives exactly the D50 white that stands in
    // front of the rows.
    return UnderD50(96.42 * (0.40130692 * r + 0.33720568 * g + 0.2614874 * b),
                    100.0 * (0.2073 * r + 0.6805 * g + 0.1122 * b),
                    82.49 * (0.01515519 * r + 0.10160039 * g + 0.88324442 * b), ColorSpace::CIEXYZ,
                    rgb.GetConditions());
}

ColorVector CMYKToRGB(const ColorVector& cmyk)
{
    const auto coverage = [&cmyk](int ink) { return Wide(cmyk[ink]) / 100.0; };
    const double k = coverage(3);
    const double grey = std::min({coverage(0), coverage(1), coverage(2)});
    const auto channel = [&](int ink) {
        const double p = coverage(ink);
        // Black absorbs 80 percent by itself, and the grey share common to the three inks takes
        // some absorption back. Full black alone gives 51 in each channel, and so do the three
        // full inks without black.
        const double absorbed = p + 0.8 * k - 0.8 * p * k - 0.2 * grey + 0.2 * grey * k;
        return kFullScale - 2.55 * std::clamp(100.0 * absorbed, 0.0, 100.0);
    };
    return UnderD50(channel(0), channel(1), channel(2), ColorSpace::RGB, cmyk.GetConditions());
}

Triple LookupRGBGamma(const Triple& linear)
{
    Triple encoded;
    std::ranges::transform(linear, encoded.begin(), [](float value) {
        // The search would put such a value behind the last entry and turn it into 255.
        if (std::isnan(value))
            return value;
        // Levels are truncated, not rounded: 0.5 falls in interval 373 and becomes 186. Negative
        // values end at 0 and those above 1 at 255.
        const int level = std::max(FindInterval(value, RGBGammaTable()), 0) / 2;
        return static_cast<float>(level);
    });
    return encoded;
}

// A binary search, so the entries must be sorted. Among equal entries the last one counts, and an
// empty range gives -1.
int FindInterval(float value, std::span<const float> ascending)
{
    return static_cast<int>(std::ranges::upper_bound(ascending, value) - ascending.begin()) - 1;
}

}  // namespace Orvandel::Tintra::Internals
