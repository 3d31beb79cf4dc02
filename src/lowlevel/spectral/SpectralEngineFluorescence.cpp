// From the counts of a sample under the UV lamp to the spectra that include its fluorescence.
#include "lowlevel/spectral/SpectralEngine.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "lowlevel/spectral/SpectralTables.h"

#include <algorithm>
#include <numbers>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr float kLeastDrift = 0.5f;
constexpr float kMostDrift = 2;

// How strongly an illuminant excites the brightener, relative to the UV lamp.
constexpr float kLampExcitation = 504.6f;
constexpr float kLampExcitationWithoutWavelength = 259.1694f;
constexpr float kD50Excitation = 417.9103f;

// From here on the normal lamp gives a reflectance, and the UV lamp's own light no longer hides the emission.
constexpr int kFirstLitNm = 430;
constexpr int kFirstLitBand = BandAt(kFirstLitNm);
constexpr int kFirstSlopedBand = BandAt(400);
constexpr int kFirstMatchedBand = BandAt(420);

constexpr float kShortestUvLampNm = 300;

Spectrum WithFluorescence(const Spectrum& reflectance, const Spectrum& radiance, const Spectrum& correction,
                          float excitation, const Spectrum& illuminant, float uvLampPower)
{
    Spectrum total;
    for (int band = 0; band < kBandCount; ++band)
        total[band] = reflectance[band] + radiance[band] * correction[band] * std::numbers::pi_v<float> *
                                              excitation / illuminant[band] / uvLampPower;
    return total;
}

// The shortest bands take the typical profile, scaled to what was measured where it can be.
Spectrum WithProfileInViolet(Spectrum radiance)
{
    float measured = 0;
    float typical = 0;
    for (std::size_t band = kFirstMatchedBand; band < kFluorescenceProfile.size(); ++band) {
        measured += radiance[band];
        typical += kFluorescenceProfile[band];
    }
    for (int band = 0; band < kFirstLitBand; ++band)
        radiance[band] = measured / typical * kFluorescenceProfile[band];
    return radiance;
}

}  // namespace

void SpectralEngine::ComputeUvSpectrum(int sample, const ScanRecord& record, const Spectrum& remission,
                                       Spectrum& underLamp, Spectrum& underD50) const
{
    const PixelValues pixels = PrepareUvPixels(record);
    const float drift = UvLedDrift(sample);

    underLamp = ReduceToBands(calibration.FirstPixEm, calibration.CalMatEm, pixels);
    for (float& emission : underLamp)
        emission *= drift;
    if (settings.uncorrectedSpectra)
        return;

    for (int band = 0; band < kBandCount; ++band)
        underLamp[band] =
            PerSecond(underLamp[band]) * kFullScaleCounts / calibration.SpectralSensitivity[band];

    if (calibration.Has(OptionBit::UvWavelength))
        AddFluorescence(ExtendUvReflectance(remission, pixels, drift), underLamp, underD50);
    else
        AddLampFluorescence(remission, underLamp);
}

PixelValues SpectralEngine::PrepareUvPixels(const ScanRecord& record) const
{
    PixelValues pixels;
    std::ranges::copy(record.rawPixels, pixels.begin());
    LinearizePixels(pixels);
    for (float& value : pixels)
        value *= uvPixelFactor;
    return pixels;
}

// The factor from the lamp's power at this sample to its power when the instrument was calibrated.
float SpectralEngine::UvLedDrift(int sample) const
{
    const auto [before, after] = measuredUvLedPower;
    const float power = mode == SpectraMode::UvPair ? before + (after - before) * WhiteTimeFactor(sample)
                                                    : (before + after) * 0.5f;
    const float drift = calibration.UvLedPower[1] / power;
    if (!IsWithin(drift, kLeastDrift, kMostDrift))
        throw TOLMException(ErrorCode::Calibration, "too much UV-LED drift \r\n");
    return drift;
}

void SpectralEngine::AddLampFluorescence(const Spectrum& remission, Spectrum& underLamp) const
{
    underLamp = WithFluorescence(remission, underLamp, calibration.UvCorrectionFactor,
                                 kLampExcitationWithoutWavelength, kLampSpectrum, calibration.UvLedPower[0]);
}

// Below 430 nm the remission gives way to a line towards the reflectance at the UV lamp's own wavelength.
Spectrum SpectralEngine::ExtendUvReflectance(const Spectrum& remission, const PixelValues& uvPixels,
                                             float drift) const
{
    // No limit check covers the wavelength, and a blank one would bend the line unnoticed.
    const float wavelength = calibration.UvLedLambda;
    if (!IsWithin<float>(wavelength, kShortestUvLampNm, BandWavelengthNm(kBandCount - 1)) ||
        wavelength == kFirstLitNm)
        throw TOLMException(ErrorCode::Calibration, "UV-LED wavelength out of limit \r\n");

    // The tile's peak was measured a moment ago, so of the drift since the factory only the rest applies.
    const float driftSincePeak = drift * uvPeakPower / calibration.UvLedPower[1];
    const float atLamp =
        uvWhiteRef * uvPeakInverse * (uvPixels[uvPeakPixel] * kFullScaleCounts) * driftSincePeak;
    const float slope = (remission[kFirstLitBand] - atLamp) / (kFirstLitNm - wavelength);

    Spectrum extended = remission;
    for (int band = 0; band < kFirstLitBand; ++band) {
        const auto belowNm = static_cast<float>(kFirstLitNm - BandWavelengthNm(band));
        extended[band] = band < kFirstSlopedBand ? atLamp : remission[kFirstLitBand] - belowNm * slope;
    }
    return extended;
}

void SpectralEngine::AddFluorescence(const Spectrum& reflectance, Spectrum& underLamp,
                                     Spectrum& underD50) const
{
    const Spectrum radiance = WithProfileInViolet(underLamp);
    const float power = calibration.UvLedPower[0];

    underLamp = WithFluorescence(reflectance, radiance, calibration.UvCorrectionFactor, kLampExcitation,
                                 kLampSpectrum, power);
    if (calibration.Has(OptionBit::D50Correction))
        underD50 = WithFluorescence(reflectance, radiance, calibration.UvCorrD50, kD50Excitation,
                                    kD50Spectrum, power);
    else
        underD50.fill(0);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
