/*
 * Computes the press measures from densities and sorts the patches of a control strip into
 * classes. The functions that take spectra obtain densities first and return empty when these are
 * missing; the arithmetic then works on plain numbers. ReadAgainstSolid gives tone value, contrast
 * and trapping a pair of densities read in the same way. IdentifyPatch decides between grey,
 * overprint and single ink before ClassifyTone looks for a tint step.
 */
#include "colour/density/PrintControl.h"

#include "colour/math/Scalars.h"

#include <algorithm>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr double kNegligibleAbsorption = 0.01;

// The share of light absorbed, 1 - 10^(-density / n). With n = 1 a density of 0.6 gives 0.749 and
// one of 1.5 gives 0.968. n must not be 0.
double AbsorptionOf(float density, float n = 1.0f)
{
    return 1.0 - std::pow(10.0, -Wide(density) / Wide(n));
}

// Densities relative to the paper can be slightly negative, hence the absolute value. The fallback
// is what the measure should read when there is almost no ink to compare with.
float RatioOr(float fallback, float density, float reference)
{
    return std::abs(reference) < kNegligibleDensity ? fallback : density / reference;
}

std::optional<DensityValues> DensitiesOf(const OVSpectrum& spectrum, DensityStandardType standard,
                                         DensityBase base, Calibrated calibrated)
{
    return calibrated == Calibrated::Yes ? CalculateCalibratedDensities(spectrum, standard, base)
                                         : CalculateDensities(spectrum, standard, base);
}

struct DensityPair {
    float solid;
    float other;
};

// Reads both spectra for one comparison. `solid` is the spectrum that decides the wavelength for
// Max, which for trapping is the second ink. For the other channels each spectrum is reduced to
// its own densities, so Auto may choose differently for the two.
std::optional<DensityPair> ReadAgainstSolid(const OVSpectrum& solid, const OVSpectrum& other,
                                            DensityStandardType standard, DensityBase base, Channel channel,
                                            Calibrated calibrated)
{
    // Max has to be handled before the channel densities, since ValueForChannel would give 0 for
    // it. Standard and calibration play no part in this branch.
    if (channel == Channel::Max) {
        const std::optional<Spectrum> otherDensities = GetSpectralDensities(other, base);
        if (!otherDensities)
            return std::nullopt;
        // Whenever there is a paper white, the peak is taken against it.
        const DensityPeak peak = GetMaxSpectralDensity(solid, DensityBase::Paper);
        return DensityPair{peak.density, (*otherDensities)[OVSpectrum::IndexOfWavelength(peak.wavelengthNm)]};
    }

    const auto solidDensities = DensitiesOf(solid, standard, base, calibrated);
    const auto otherDensities = DensitiesOf(other, standard, base, calibrated);
    if (!solidDensities || !otherDensities)
        return std::nullopt;
    return DensityPair{ValueForChannel(*solidDensities, channel), ValueForChannel(*otherDensities, channel)};
}

float TrappingOf(float firstInk, float secondInk, float overprint)
{
    // A first ink of 1.4, a second of 1.0 and an overprint of 2.1 give 0.7. When the second ink
    // has next to no density, the result is 1.
    return RatioOr(1.0f, overprint - firstInk, secondInk);
}

// Two inks show as a large hue error, or as more grey than one ink has.
bool IsOverprint(const DensityValues& patch, std::span<const DensityValues, kChannelCount> solids)
{
    constexpr float kLargestInkHueError = 0.7f;
    constexpr float kLargestInkGrayness = 0.25f;
    // Each solid is looked up in its own channel, and Black is skipped. Until at least one
    // chromatic solid has a density above 0.01, no patch counts as an overprint.
    const bool inksAreKnown = std::any_of(kChannels.begin() + 1, kChannels.end(), [&](Channel channel) {
        return solids[IndexOf(channel)][channel] > kNegligibleDensity;
    });
    // Densities of 1.2, 1.1 and 0.3 give a hue error of 0.8 / 0.9 = 0.89 and so an overprint. The
    // greyness limit of 0.25 would also catch neutral patches, so the caller rules these out
    // first.
    return inksAreKnown &&
           (HueErrorOf(patch) > kLargestInkHueError || GraynessOf(patch) > kLargestInkGrayness);
}

struct TintStep {
    float nominalPercent;
    int number;

    // With the dot gain of a typical press: 18 at a nominal 50.
    float ExpectedPercent() const
    {
        // The gain shrinks to nothing at both ends: 0 stays 0 and 100 stays 100, while 40 becomes
        // 57.3 and 80 becomes 91.5.
        return ((1.0f - nominalPercent / 100.0f) * 0.72f + 1.0f) * nominalPercent;
    }
};

// From the largest down. A step that is not in use has the value 0.
std::array<TintStep, kTintStepCount> SortSteps(const std::array<float, kTintStepCount + 1>& nominalPercent)
{
    std::array<TintStep, kTintStepCount> steps;
    // Entry 0 is not read. A nominal value of 100 or more becomes 0, which marks the step as not
    // in use. The number stays with its step through the sort, because class and dot gain record
    // follow the caller's numbering, not the size.
    for (int number = 1; number <= kTintStepCount; ++number)
        steps[number - 1] = {nominalPercent[number] < 100.0f ? nominalPercent[number] : 0.0f, number};
    std::ranges::stable_sort(steps, std::ranges::greater(), &TintStep::nominalPercent);
    return steps;
}

// Each step owns the tone values up to halfway to its neighbours.
int ClassifyTone(float density, float solidDensity, Channel channel,
                 const std::array<TintStep, kTintStepCount>& steps, DotGainRecords& dotGains)
{
    const int channelNumber = static_cast<int>(channel);
    // Too weak a solid cannot be divided by. The tone is then taken as 100, which lies above the
    // limit of any tint, so the patch ends as a solid.
    const double solidAbsorption = AbsorptionOf(solidDensity);
    const float tonePercent = solidAbsorption > kNegligibleAbsorption
                                  ? static_cast<float>(AbsorptionOf(density) / solidAbsorption * 100.0)
                                  : 100.0f;
    // With steps of 80 and 40 the limits are 95.8, 74.4 and 28.6. A patch of density 0.6 on a
    // solid of 1.5 has a tone of 77.3 and falls to the step of 80.
    float upper = (steps.front().ExpectedPercent() + 100.0f) / 2.0f;
    if (steps.front().nominalPercent == 0.0f || solidDensity == 0.0f || tonePercent > upper)
        return kFirstSolidClass + channelNumber;

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const float nextSmaller = i + 1 < steps.size() ? steps[i + 1].ExpectedPercent() : 0.0f;
        const float lower = (steps[i].ExpectedPercent() + nextSmaller) / 2.0f;
        // The upper limit belongs to the step and the lower one to the next smaller step, so no
        // tone matches twice. Steps not in use are passed over.
        if (tonePercent <= upper && tonePercent > lower && steps[i].nominalPercent != 0.0f) {
            // Records run through the four channels of step 1, then step 2, then step 3. Step 2 in
            // Cyan is 4 * 1 + 1 = 5, and its class is 6.
            const int record = kChannelCount * (steps[i].number - 1) + channelNumber;
            // The gain is measured from the nominal value, not from the expected one: a tone of
            // 77.3 at a nominal 80 is recorded as -2.7.
            dotGains[record] = {tonePercent - steps[i].nominalPercent, true};
            return kFirstTintClass + record;
        }
        upper = lower;
    }
    // Reached by tones too light for the smallest step in use, such as bare paper. No dot gain is
    // recorded.
    return kUnmatchedTintClass;
}

}  // namespace

std::optional<float> ComputeToneValue(const OVSpectrum& solid, const OVSpectrum& tint,
                                      DensityStandardType standard, Channel channel, float n)
{
    const auto densities =
        ReadAgainstSolid(solid, tint, standard, DensityBase::Paper, channel, Calibrated::No);
    if (!densities)
        return std::nullopt;
    const double solidAbsorption = AbsorptionOf(densities->solid, n);
    if (std::abs(solidAbsorption) < kNegligibleAbsorption)
        return 0.0f;
    return static_cast<float>(AbsorptionOf(densities->other, n) / solidAbsorption);
}

std::optional<float> ComputePrintContrast(const OVSpectrum& solid, const OVSpectrum& tint,
                                          DensityStandardType standard, DensityBase base, Channel channel)
{
    const auto densities = ReadAgainstSolid(solid, tint, standard, base, channel, Calibrated::Yes);
    if (!densities)
        return std::nullopt;
    // A solid of 1.5 and a tint of 0.9 give 0.4; a solid without ink gives 0.
    return RatioOr(0.0f, densities->solid - densities->other, densities->solid);
}

std::optional<float> ComputeTrapping(const OVSpectrum& firstInk, const OVSpectrum& secondInk,
                                     const OVSpectrum& overprint, DensityStandardType standard,
                                     Channel channel)
{
    // The second ink stands in the place of the solid in both calls, so with Max all three patches
    // are read at the wavelength of its peak.
    const auto first =
        ReadAgainstSolid(secondInk, firstInk, standard, DensityBase::Paper, channel, Calibrated::No);
    const auto both =
        ReadAgainstSolid(secondInk, overprint, standard, DensityBase::Paper, channel, Calibrated::No);
    if (!first || !both)
        return std::nullopt;
    return TrappingOf(first->other, first->solid, both->other);
}

float ComputeTrapping(const DensityValues& firstInk, const DensityValues& secondInk,
                      const DensityValues& overprint, Channel channel)
{
    // Max reads 0 from each patch, so here it gives the fallback of 1.
    return TrappingOf(ValueForChannel(firstInk, channel), ValueForChannel(secondInk, channel),
                      ValueForChannel(overprint, channel));
}

std::optional<float> ComputeGrayness(const OVSpectrum& spectrum, DensityStandardType standard,
                                     DensityBase base, Calibrated calibrated)
{
    const auto densities = DensitiesOf(spectrum, standard, base, calibrated);
    return densities ? std::optional(GraynessOf(*densities)) : std::nullopt;
}

std::optional<float> ComputeHueError(const OVSpectrum& spectrum, DensityStandardType standard,
                                     DensityBase base, Calibrated calibrated)
{
    const auto densities = DensitiesOf(spectrum, standard, base, calibrated);
    return densities ? std::optional(HueErrorOf(*densities)) : std::nullopt;
}

float HueErrorOf(const DensityValues& densities)
{
    const auto [highest, middle, lowest] = SortChromaticDensities(densities);
    // Three equal densities would divide by zero below. Densities of 1.2, 0.5 and 0.3 give 0.2 /
    // 0.9 = 0.22.
    if (std::abs(highest) < kNegligibleDensity || highest == lowest)
        return 0.0f;
    return (middle - lowest) / (highest - lowest);
}

std::optional<PatchIdentity> IdentifyPatch(std::span<const DensityValues, kChannelCount> solids,
                                           const OVSpectrum& patch, DensityStandardType standard,
                                           const std::array<float, kTintStepCount + 1>& nominalPercent,
                                           DotGainRecords& dotGains)
{
    // The densities are uncalibrated and relative to the paper; the solids have to be given in the
    // same form for the tone to mean anything.
    const std::optional<DensityValues> densities = CalculateDensities(patch, standard, DensityBase::Paper);
    if (!densities)
        return std::nullopt;
    const auto inks = std::span(kChannels).subspan<1>();
    const auto densityOf = [&](Channel channel) { return (*densities)[channel]; };

    // The test for grey comes first, as a grey patch exceeds the greyness limit of an overprint
    // too.
    const bool neutral = GraynessOf(*densities) > kNeutralGrayness;
    if (!neutral && IsOverprint(*densities, solids)) {
        // The position among the three inks is the offset of the class: with cyan lowest it is 0,
        // which gives class 13.
        const auto absentInk = std::ranges::min_element(inks, {}, densityOf) - inks.begin();
        return PatchIdentity{kFirstOverprintClass + static_cast<int>(absentInk), Channel::Undefined,
                             *densities};
    }

    const Channel channel = neutral ? Channel::Black : std::ranges::max(inks, {}, densityOf);
    const int patchClass = ClassifyTone(densityOf(channel), solids[IndexOf(channel)][channel], channel,
                                        SortSteps(nominalPercent), dotGains);
    return PatchIdentity{patchClass, channel, *densities};
}

}  // namespace Orvandel::Tintra::Internals
