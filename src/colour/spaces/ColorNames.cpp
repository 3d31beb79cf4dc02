/*
 * Names a CIELab colour in two stages. Colours with too little chroma for their lightness become
 * black, gray or white by lightness alone; the rest are looked up by hue, chroma and lightness in
 * a table where the first match wins. A spectrum is first converted under its own conditions and
 * then takes the same path.
 */
#include "colour/spaces/ColorNames.h"

#include "colour/math/Scalars.h"
#include "colour/spaces/ColorSpaces.h"
#include "common/Numeric.h"

#include <algorithm>
#include <limits>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr float kAny = std::numeric_limits<float>::infinity();

// The chroma and lightness limits are exclusive. Narrow rows must stand before the wide ones they
// overlap: at hue 30, chroma 35 and lightness 40 give Brown, but chroma 60 falls through to Red.
struct Region {
    int firstHue;
    int lastHue;
    float chromaBelow;
    float lightnessBelow;
    ColorClass colorClass;
};

// The first region that holds a colour names it; what none holds is magenta.
// clang-format off
constexpr Region kRegions[] = {
    { 20,  44,   40,   50, ColorClass::Brown},
    { 36,  44,   55,   65, ColorClass::Brown},
    { 20,  44, kAny, kAny, ColorClass::Red},
    { 45,  89,   70,   65, ColorClass::Brown},
    { 45,  79,   70, kAny, ColorClass::Beige},
    { 45,  79, kAny, kAny, ColorClass::Orange},
    { 90, 109,   70,   65, ColorClass::Olive},
    { 80, 109,   50, kAny, ColorClass::Beige},
    { 80, 109, kAny, kAny, ColorClass::Yellow},
    {110, 134,   50,   50, ColorClass::Olive},
    {110, 134, kAny, kAny, ColorClass::YellowGreen},
    {135, 174, kAny, kAny, ColorClass::Green},
    {175, 209, kAny, kAny, ColorClass::Turquo},
    {210, 259, kAny, kAny, ColorClass::Cyan},
    {260, 299, kAny, kAny, ColorClass::Blue},
    {300, 334, kAny, kAny, ColorClass::Unnamed},
};
// clang-format on

// The lighter a colour is, the less chroma it takes to see a hue in it.
float LargestGreyChroma(double lightness)
{
    // Falls from 10 at lightness 0 to 7 at 75, where both branches meet, and on to 5 at 100.
    return static_cast<float>(lightness <= 75.0 ? 10.0 - lightness / 75.0 * 3.0
                                                : 7.0 - (lightness - 75.0) / 25.0 * 2.0);
}

// Truncated toward the a* axis, so a hue just below it is 360.
int WholeHueDegrees(float a, float b)
{
    if (a == 0.0f)
        return b > 0.0f ? 90 : 270;
    // The arctangent spans only -90 to 90, so the signs of a and b restore the quadrant: a = -10,
    // b = 5 gives -26 and then 154.
    const int fromAxis = Truncate(std::atan(Wide(b / a)) * kDegreesPerRadian);
    if (a < 0.0f)
        return fromAxis + 180;
    return b < 0.0f ? fromAxis + 360 : fromAxis;
}

ColorClass GreyClass(float lightness)
{
    if (IsWithin(lightness, 0.0f, 30.0f))
        return ColorClass::Black;
    return IsWithin(lightness, 30.0f, 80.0f) ? ColorClass::Gray : ColorClass::White;
}

}  // namespace

ColorClass GetColorNameClass(const OVSpectrum& spectrum)
{
    const MaybeColor lab = CalculateLab(spectrum, spectrum.GetConditions());
    return lab ? GetColorNameClass(*lab) : ColorClass::Failed;
}

ColorClass GetColorNameClass(const ColorVector& lab)
{
    const float lightness = lab[0];
    const float chroma = ChromaOf(lab);
    // Above a lightness of 162.5 the threshold is negative, so the test against 0 keeps a colour
    // without chroma among the greys.
    const bool hasHue = chroma > 0.0f && chroma > LargestGreyChroma(Wide(lightness));
    if (!hasHue)
        return GreyClass(lightness);

    const int hue = WholeHueDegrees(lab[1], lab[2]);
    const auto region = std::ranges::find_if(kRegions, [&](const Region& candidate) {
        return IsWithin(hue, candidate.firstHue, candidate.lastHue) && chroma < candidate.chromaBelow &&
               lightness < candidate.lightnessBelow;
    });
    // Hues 0 to 19 and 335 to 360 are in no row.
    return region != std::end(kRegions) ? region->colorClass : ColorClass::Magenta;
}

std::string ColorClassToText(ColorClass colorClass)
{
    // Indexed by the enum's value, so the order must follow ColorClass. Failed is -1 and has to be
    // caught before the lookup.
    constexpr std::string_view kNames[] = {
        "Magenta", kUndefinedText, "Blue",   "Cyan",   "Turquo", "Green", "Olive", "YellowGreen",
        "Beige",   "Brown",        "Yellow", "Orange", "Red",    "White", "Gray",  "Black",
    };
    const bool listed = IsWithin(colorClass, ColorClass::Magenta, ColorClass::Black);
    return std::string(listed ? kNames[static_cast<int>(colorClass)] : kUndefinedText);
}

}  // namespace Orvandel::Tintra::Internals
