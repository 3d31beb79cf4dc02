/*
 * Turns a reflectance spectrum into densities, by weighted channels or band by band. The channel
 * path is layered: CalculateDensities weighs the spectrum and subtracts the paper,
 * CalculateCalibratedDensities applies gains and offsets, and CalculateDensity picks one channel.
 * An empty result means that the paper was needed but not usable, or that the chosen channel has
 * no density. The weights live in one shared DensityChannels instance that is switched to the
 * wanted standard before each use.
 */
#include "colour/density/Densities.h"

#include "colour/density/DensityCalibration.h"
#include "colour/density/DensityChannels.h"
#include "colour/values/WhiteReference.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr float kVisualOffset = 2.0f;  // the visual weights sum to 100

float DensityOf(float reflectance)
{
    // Zero, negative and NaN reflectances all fail this comparison, so the logarithm is never
    // taken of them.
    return reflectance > 0.0f ? -std::log10(reflectance) : kImpossibleDensity;
}

DensityValues AbsoluteDensities(const OVSpectrum& spectrum, const DensityChannels& channels)
{
    DensityValues densities(PerChannel{});
    for (const Channel channel : kChannels) {
        const float sum = channels[channel].Weigh(spectrum);
        densities[channel] = DensityOf(sum);
        // The mark is kept apart from the value because the offset, the paper and the calibration
        // later change the number, which then no longer equals kImpossibleDensity. The negated
        // test also catches NaN.
        if (!(sum > 0.0f))
            densities.MarkImpossible(channel);
    }
    // A reflectance of 0.1 in all bands weighs to 10 here, whose density is -1; the offset makes
    // it the expected 1.
    densities[Channel::Black] += kVisualOffset;
    return densities;
}

}  // namespace

std::optional<DensityValues> CalculateDensities(const OVSpectrum& spectrum, DensityStandardType standard,
                                                DensityBase base)
{
    DensityChannels& channels = DensityChannels::Instance();
    channels.SwitchStandard(standard);
    DensityValues densities = AbsoluteDensities(spectrum, channels);
    if (base == DensityBase::Absolute)
        return densities;

    if (!HasValidWhiteReference())
        return std::nullopt;
    // The paper is weighed with the same channels as the sample, so the visual offset cancels out
    // in the difference. A channel that is impossible for the paper is impossible for the result
    // too.
    const DensityValues paper = AbsoluteDensities(*GetWhiteReference()->GetSpectrum(), channels);
    for (const Channel channel : kChannels) {
        densities[channel] -= paper[channel];
        if (paper.IsImpossible(channel))
            densities.MarkImpossible(channel);
    }
    return densities;
}

std::optional<DensityValues> CalculateCalibratedDensities(const OVSpectrum& spectrum,
                                                          DensityStandardType standard, DensityBase base)
{
    std::optional<DensityValues> densities = CalculateDensities(spectrum, standard, base);
    if (!densities)
        return std::nullopt;

    const DensityCalibration& calibration = CalibrationEntry(spectrum.GetConditions().GetFilter(), standard);
    for (const Channel channel : kChannels) {
        float& density = (*densities)[channel];
        density *= calibration.gains[IndexOf(channel)];
        // An offset would be added to sample and paper alike and vanish in their difference, so
        // only absolute densities get it. With gain 1.02 and offset 0.01, an absolute 1.50 becomes
        // 1.54 and a relative one 1.53.
        if (base == DensityBase::Absolute)
            density += calibration.offsets[IndexOf(channel)];
    }
    return densities;
}

std::optional<ChannelDensity> CalculateDensity(const OVSpectrum& spectrum, DensityStandardType standard,
                                               DensityBase base, Channel channel)
{
    const std::optional<DensityValues> densities = CalculateCalibratedDensities(spectrum, standard, base);
    if (!densities)
        return std::nullopt;
    // The automatic choice sees calibrated values, so the calibration can change which channel
    // wins. An impossible channel matters only if it is the chosen one.
    const Channel chosen = channel == Channel::Auto ? ChooseAutoChannel(*densities) : channel;
    if (densities->IsImpossible(chosen))
        return std::nullopt;
    return ChannelDensity{(*densities)[chosen], chosen};
}

std::optional<Spectrum> GetSpectralDensities(const OVSpectrum& spectrum, DensityBase base)
{
    Spectrum values = spectrum.GetValues();
    if (base == DensityBase::Paper && !DivideByWhiteReference(values))
        return std::nullopt;
    // A band without a positive value gets kImpossibleDensity in its place and does not fail the
    // whole spectrum.
    std::ranges::transform(values, values.begin(), DensityOf);
    return values;
}

DensityPeak GetMaxSpectralDensity(const OVSpectrum& spectrum, DensityBase base)
{
    constexpr int kFirstBand = BandAt(410);
    constexpr int kLastBand = BandAt(700);
    constexpr int kMiddleBand = kBandCount / 2 - 1;
    constexpr float kNothingFound = 9999.0f;

    Spectrum values = spectrum.GetValues();
    // A failed division does not end the search, unlike in GetSpectralDensities; the result
    // carries the flag for the caller to read.
    const bool hasWantedBase = base == DensityBase::Absolute || DivideByWhiteReference(values);

    float smallest = kNothingFound;
    int peak = kFirstBand;
    for (int band = kFirstBand; band <= kLastBand; ++band) {
        const bool nearer = std::abs(band - kMiddleBand) < std::abs(peak - kMiddleBand);
        // The smallest reflectance has the highest density, so one logarithm at the end is enough.
        // Among equal values the band nearer the middle wins: with 36 bands the middle is 17, and
        // a tie between 10 and 20 goes to 20. At equal distance the earlier band stays.
        if (values[band] < smallest || (values[band] == smallest && nearer)) {
            smallest = values[band];
            peak = band;
        }
    }
    // Nothing is found among values that are not numbers, or that were divided by a black paper.
    const float density = smallest < kNothingFound ? DensityOf(smallest) : kImpossibleDensity;
    return {density, BandWavelengthNm(peak), hasWantedBase};
}

}  // namespace Orvandel::Tintra::Internals
