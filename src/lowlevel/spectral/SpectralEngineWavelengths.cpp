// The wavelength of each pixel, and the stray-light correction that is built on it.
#include "lowlevel/spectral/SpectralEngine.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"

#include <algorithm>
#include <limits>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr int kFirstLitPixel = 5;
constexpr float kLeastBandWeight = 0.001f;

// The shorter bands get little light, which skews their weights; their pixels are extrapolated instead.
constexpr int kFirstReliableBand = BandAt(450);
constexpr int kLastBand = kBandCount - 1;
constexpr int kSlopeBands = 10;  // the stretch whose slope is carried on beyond either end

// Stray light is taken out of the blue only, fading towards the green.
constexpr float kStrayWeight = 0.8f;
constexpr float kStrayFadeStartNm = 465;
constexpr float kStrayFadeEndNm = 510;
constexpr float kStrayFadePerNm = 0.017777778f;

constexpr int kFirstShortWavePixel = 68;
constexpr float kLampCutOffNm = 370;
constexpr float kVioletFromNm = 420;
constexpr float kVioletToNm = 430;

// A stray level near the noise is phased in between these two.
constexpr float kStrayNoiseCounts = 5;
constexpr float kStrayCertainCounts = 8;

// The correction is phased out for a lamp that has this share of its peak, and twice this, in the violet.
constexpr float kWeakVioletShare = 0.1f;
constexpr int kFirstPeakPixel = 40;
constexpr int kPeakPixelCount = 40;

constexpr float kNegligibleStrayCounts = 0.01f;

// The fractional pixel on which each band is centred; not a number for a band without weight.
Spectrum BandCentroids(const CalibrationRecord& calibration)
{
    const int count = calibration.NbrCalCoeff;
    Spectrum centroids;
    for (int band = 0; band < kBandCount; ++band) {
        const auto first = static_cast<float>(calibration.FirstPix[band]);
        float weight = 0;
        float moment = 0;
        for (int k = 0; k < count; ++k) {
            weight += calibration.CalMat[band * count + k];
            moment += (first + static_cast<float>(k)) * calibration.CalMat[band * count + k];
        }
        centroids[band] =
            weight >= kLeastBandWeight ? moment / weight : std::numeric_limits<float>::quiet_NaN();
    }
    return centroids;
}

PixelValues WavelengthsFrom(const Spectrum& centroids)
{
    PixelValues wavelengths{};
    for (int band = kFirstReliableBand; band < kLastBand; ++band) {
        const float here = centroids[band];
        const float next = centroids[band + 1];
        const float slope = here > next ? kBandStepNm / (next - here) : 0;
        for (int pixel = Truncate(next) + 1; pixel <= Truncate(here); ++pixel)
            wavelengths[pixel] =
                static_cast<float>(BandWavelengthNm(band)) + (static_cast<float>(pixel) - here) * slope;
    }

    const auto extrapolate = [&](int anchor, int from, int to, int slopeBand) {
        const float stretch = centroids[slopeBand + kSlopeBands] - centroids[slopeBand];
        for (int pixel = from; pixel <= to; ++pixel)
            wavelengths[pixel] = wavelengths[anchor] +
                                 static_cast<float>((pixel - anchor) * kSlopeBands * kBandStepNm) / stretch;
    };
    const int longest = Truncate(centroids[kLastBand]) + 1;
    const int shortest = Truncate(centroids[kFirstReliableBand]);
    extrapolate(longest, kFirstLitPixel, longest - 1, kLastBand - kSlopeBands);
    extrapolate(shortest, shortest + 1, kPixelCount - 1, kFirstReliableBand);
    return wavelengths;
}

float StrayWeightAt(float wavelengthNm)
{
    if (wavelengthNm < kStrayFadeStartNm)
        return kStrayWeight;
    if (wavelengthNm <= kStrayFadeEndNm)
        return kStrayWeight - (wavelengthNm - kStrayFadeStartNm) * kStrayFadePerNm;
    return 0;
}

// A single pixel is too noisy to count.
float MeanOf(const PixelValues& pixels, const std::vector<int>& chosen)
{
    if (chosen.size() < 2)
        return 0;
    float sum = 0;
    for (const int pixel : chosen)
        sum += pixels[pixel];
    return sum / static_cast<float>(chosen.size());
}

}  // namespace

void SpectralEngine::FailInconsistent()
{
    throw TOLMException(ErrorCode::Calibration, "inconsistent pixel WL \r\n");
}

void SpectralEngine::ComputePixelWavelengths()
{
    if (!IsWithin(calibration.NbrCalCoeff, 1, kMaxCalCoeff))
        FailInconsistent();

    // The last band needs a pixel above it to extrapolate from.
    constexpr float kLastPixel = kPixelCount - 1;
    const Spectrum centroids = BandCentroids(calibration);
    const auto onSensor = [](float centroid) { return IsWithin(centroid, 0.0f, kLastPixel); };
    if (!std::ranges::all_of(centroids, onSensor) || centroids[kLastBand] == kLastPixel)
        FailInconsistent();

    SetPixelWavelengths(WavelengthsFrom(centroids));
    for (int pixel = 0; pixel < kPixelCount; ++pixel)
        strayProfile[pixel] = pixel < kFirstLitPixel ? 0 : StrayWeightAt(pixelWavelength[pixel]);
}

void SpectralEngine::SetPixelWavelengths(const PixelValues& wavelengths)
{
    pixelWavelength = wavelengths;
    strayPixels.clear();
    violetPixels.clear();
    for (int pixel = kFirstShortWavePixel; pixel < kPixelCount; ++pixel) {
        if (wavelengths[pixel] < kLampCutOffNm)
            strayPixels.push_back(pixel);
        if (IsWithin(wavelengths[pixel], kVioletFromNm, kVioletToNm))
            violetPixels.push_back(pixel);
    }
}

float SpectralEngine::StrayLevel(const PixelValues& pixels) const
{
    const float mean = MeanOf(pixels, strayPixels);
    if (mean < kStrayNoiseCounts)
        return 0;
    if (mean <= kStrayCertainCounts)
        return (mean - kStrayNoiseCounts) / (kStrayCertainCounts - kStrayNoiseCounts);
    return mean;
}

void SpectralEngine::UpdateStrayScale(const PixelValues& pixels)
{
    const float peak = std::ranges::max(std::span(pixels).subspan(kFirstPeakPixel, kPeakPixelCount));
    const float share = MeanOf(pixels, violetPixels) / std::max(0.0f, peak);
    if (share < kWeakVioletShare)
        strayScale = 1;
    else if (share <= 2 * kWeakVioletShare)
        strayScale = 1 - (share - kWeakVioletShare) / kWeakVioletShare;
    else
        strayScale = 0;
}

void SpectralEngine::SubtractStrayLight(float level, PixelValues& pixels) const
{
    // With nothing to subtract, the noise keeps its sign and so averages out.
    const float scale = strayScale;
    const float lowest = level * scale > kNegligibleStrayCounts ? 0 : -std::numeric_limits<float>::infinity();
    for (int pixel = 0; pixel < kPixelCount; ++pixel)
        pixels[pixel] = std::max(pixels[pixel] - level * strayProfile[pixel] * scale, lowest);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
