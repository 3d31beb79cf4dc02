/*
 * Answers density questions by the standard, filter mode and white base in the conditions, and
 * turns empty results into exceptions. Single densities go through MeasureChannel, except for the
 * filter mode Max, which looks for the peak of the spectral density instead. Dot gain and slur
 * both rest on ToneValue. The calibration and the user weights are stored in the density modules
 * beneath, so setting them affects later calls.
 */
#include "colour/TintraCalculator.h"

#include "colour/TintraException.h"
#include "colour/density/DensityChannels.h"
#include "colour/density/PrintControl.h"
#include "colour/values/WhiteReference.h"
#include "common/Text.h"

#include <algorithm>

namespace Orvandel::Tintra::TintraCalculator {

using namespace Internals;

namespace {

[[noreturn]] void FailDensity()
{
    throw TintraException("Calculation of Density failed");
}

// Paper and Automatic are refused early, with a message that names the missing reference. Every
// base other than Absolute is then treated as relative to the paper.
DensityBase CheckedBase(const OVMeasureConditions& conditions)
{
    const WhiteBaseType whiteBase = conditions.GetWhiteBase();
    if ((whiteBase == WhiteBaseType::Paper || whiteBase == WhiteBaseType::Automatic) && !GetWhiteReference())
        throw TintraException("Missing WhiteReference");
    return whiteBase == WhiteBaseType::Absolute ? DensityBase::Absolute : DensityBase::Paper;
}

// A filter mode that names no channel leaves the choice open.
ChannelDensity MeasureChannel(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    const Channel mode = conditions.GetDensityFilterMode();
    // GetDensity handles Max before it comes here, so Max arrives only from GetDensityFilterName,
    // which then reports the automatic choice.
    const Channel channel = mode == Channel::Max || mode == Channel::Undefined ? Channel::Auto : mode;
    const auto measured =
        CalculateDensity(spectrum, conditions.GetDensityStandard(), CheckedBase(conditions), channel);
    if (!measured)
        FailDensity();
    return *measured;
}

std::optional<float> ToneValue(const OVSpectrum& tint, const OVSpectrum& solid,
                               const OVMeasureConditions& conditions)
{
    constexpr float kMurrayDavies = 1.0f;
    CheckDensityStandard(conditions.GetDensityStandard());
    // The solid goes before the tint here, the reverse of this function's own parameters.
    return ComputeToneValue(solid, tint, conditions.GetDensityStandard(), conditions.GetDensityFilterMode(),
                            kMurrayDavies);
}

}  // namespace

float GetDensity(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    if (conditions.GetDensityFilterMode() != Channel::Max)
        return MeasureChannel(spectrum, conditions).density;

    // The peak is taken from single bands, without channel weights and without the calibration
    // that the other modes apply.
    const DensityPeak peak = GetMaxSpectralDensity(spectrum, CheckedBase(conditions));
    if (peak.density == kImpossibleDensity)
        FailDensity();
    return peak.density;
}

std::string GetDensityFilterName(const OVSpectrum& spectrum, const OVMeasureConditions& conditions)
{
    return DensityFilterModeToText(MeasureChannel(spectrum, conditions).channel);
}

void SetDensityCalibration(const OVMeasureConditions& conditions, const DensityCalibration& calibration)
{
    // The entry is stored under the measurement filter, not the density filter mode. In
    // calculating, the filter is read from the conditions of the spectrum itself.
    SetCalibrationEntries(conditions.GetFilter(), conditions.GetDensityStandard(), calibration);
}

DensityCalibration GetDensityCalibration(const OVMeasureConditions& conditions)
{
    return CalibrationEntry(conditions.GetFilter(), conditions.GetDensityStandard());
}

void SetUserDensityChannels(std::span<const OVSpectrum> weights)
{
    // Checked before the first channel is set, so that too short a list changes nothing. Spectra
    // beyond those needed are ignored.
    if (weights.size() < kChannels.size())
        throw TintraException("User density channels need four spectra");
    for (const Channel channel : kChannels)
        SetUserDensityChannel(channel, weights[IndexOf(channel)].GetValues());
}

std::vector<OVSpectrum> GetUserDensityChannels()
{
    std::vector<OVSpectrum> weights;
    for (const Channel channel : kChannels)
        weights.emplace_back(GetUserDensityChannel(channel));
    return weights;
}

float GetDotGain(const OVSpectrum& tint, const OVSpectrum& solid, const OVMeasureConditions& conditions,
                 float nominalPercent)
{
    const std::optional<float> tone = ToneValue(tint, solid, conditions);
    if (!tone)
        throw TintraException("Calculation of dot gain failed");
    // A tone value of 0.65 for a nominal 50 percent gives a gain of 15.
    return *tone * 100.0f - nominalPercent;
}

float GetSlur(std::span<const OVSpectrum> tints, const OVSpectrum& solid,
              const OVMeasureConditions& conditions)
{
    if (tints.size() < 2)
        return 0.0f;
    std::vector<float> tones;
    for (const OVSpectrum& tint : tints) {
        const std::optional<float> tone = ToneValue(tint, solid, conditions);
        // The number of tones collected so far is also the index, from 0, of the tint that failed.
        if (!tone)
            throw TintraException(Concat("Calculation of slur failed at Halftone ", tones.size()));
        tones.push_back(*tone);
    }
    // This is the sum of each tint's distance to the largest tone. For 0.50, 0.48 and 0.45 it is 3
    // * 0.50 - 1.43 = 0.07, thus 7 percent.
    return (static_cast<float>(tones.size()) * std::ranges::max(tones) - VectorSum(tones)) * 100.0f;
}

}  // namespace Orvandel::Tintra::TintraCalculator
