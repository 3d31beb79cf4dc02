// The engine's defaults, and its references under the normal lamp.
#include "lowlevel/spectral/SpectralEngine.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr std::size_t kSettlingRecords = 2;

constexpr int kLowestDarkCounts = 50;
constexpr int kHighestDarkCounts = 20'000;

constexpr float kFaintestWhiteCounts = 15'000;  // above dark
constexpr float kHighestWhiteCounts = 65'300;
constexpr float kFaintestUsableCounts = 0.1f;

void RequireMoreThan(std::size_t count, std::span<const ScanRecord> records)
{
    // Strictly more than `count`: with 2 settling records at least three must come in, so the mean
    // after them never divides by zero.
    if (records.size() <= count)
        throw TOLMException(ErrorCode::Inner, "too few samples");
}

}  // namespace

SpectralEngine::SpectralEngine()
{
    SetDefaults();
}

void SpectralEngine::SetDefaults()
{
    CalibrationRecord defaults;
    defaults.SpmOffset = calibration.SpmOffset;
    defaults.MotorParam = calibration.MotorParam;
    calibration = defaults;

    darkReference.fill(0);
    // All three sets of factors start out alike, so a pair can be normalised before any white
    // measurement: 50,000 counts become 1.
    ResetStaticWhiteFactors();
    whiteFactorBefore = whiteFactorAfter = whiteFactorStatic;

    SetPixelWavelengths({});
    strayProfile.fill(0);
    strayScale = 0;

    uvPeakPixel = 0;
    uvPeakInverse = 0;
    uvPeakPower = 0;
    uvWhiteRef = 0;
}

void SpectralEngine::ResetStaticWhiteFactors()
{
    whiteFactorStatic.fill(1 / kFullScaleCounts);
}

std::span<const ScanRecord> SpectralEngine::Settled(std::span<const ScanRecord> records)
{
    RequireMoreThan(kSettlingRecords, records);
    return records.subspan(kSettlingRecords);
}

// Of each pixel's counts above its base.
PixelValues SpectralEngine::MeanCounts(std::span<const ScanRecord> records, const PixelValues& base)
{
    PixelValues mean{};
    for (const ScanRecord& record : records)
        for (int pixel = 0; pixel < kPixelCount; ++pixel)
            mean[pixel] += record.rawPixels[pixel] - base[pixel];
    // An empty span would divide by zero here; callers check the number of records first.
    for (float& value : mean)
        value /= static_cast<float>(records.size());
    return mean;
}

void SpectralEngine::ComputeDarkReference(std::span<const ScanRecord> records)
{
    WrapFailure(ErrorCode::Calibration, "SPM dark reference calcuation failed \r\n", [&] {
        const std::span<const ScanRecord> settled = Settled(records);
        const PixelValues mean = MeanCounts(settled);

        for (int pixel = 0; pixel < kPixelCount; ++pixel) {
            for (const ScanRecord& record : settled) {
                // Each settled record is tested, not the mean, so that a single outlier cannot
                // hide in the average. Counts of exactly 50 and 20,000 still pass.
                if (record.rawPixels[pixel] < kLowestDarkCounts)
                    throw TOLMException(ErrorCode::Inner, "dark value underflow \r\n");
                if (record.rawPixels[pixel] > kHighestDarkCounts)
                    throw TOLMException(ErrorCode::Inner, "dark value overflow \r\n");
            }
            darkReference[pixel] = mean[pixel];
        }
    });
}

// Needs the dark reference first: linearising subtracts it from each pixel, and the light check
// below uses it too.
void SpectralEngine::ComputeWhiteReference(std::span<const ScanRecord> records, CalibrationMode purpose)
{
    WrapFailure(ErrorCode::SpectralValue, "SPM white reference spectrum calculation failed \r\n", [&] {
        PixelValues white = MeanCounts(Settled(records));
        // Taken before the next call changes `white` in place, so both limits below apply to raw
        // mean counts.
        const float peak = std::ranges::max(white);
        PrepareWhitePixels(white);

        // Any purpose other than the two around a pair replaces the static factors and leaves the
        // pair's alone.
        PixelValues& factors = purpose == CalibrationMode::BeforePair  ? whiteFactorBefore
                               : purpose == CalibrationMode::AfterPair ? whiteFactorAfter
                                                                       : whiteFactorStatic;
        // The factor is the reciprocal of the white level, so 40,000 gives 0.000025. A pixel with
        // almost no light gets 0, which blanks it in later spectra instead of magnifying its
        // noise.
        for (int pixel = 0; pixel < kPixelCount; ++pixel)
            factors[pixel] = white[pixel] > kFaintestUsableCounts ? 1 / white[pixel] : 0;

        // Only this limit is above dark: a peak of 16,000 over a dark level of 1,200 leaves 14,800
        // and fails. The overflow limit takes the peak with its dark part included.
        if (peak - darkReference[kUnlitPixel] < kFaintestWhiteCounts)
            throw TOLMException(ErrorCode::Inner, "white calib: not enough light \r\n");
        if (peak > kHighestWhiteCounts)
            throw TOLMException(ErrorCode::Inner, "white calib: overflow \r\n");
    });
}

void SpectralEngine::PrepareWhitePixels(PixelValues& pixels)
{
    LinearizePixels(pixels);
    // Has to see the pixels before stray light is subtracted from them, and runs even when that
    // correction is switched off.
    UpdateStrayScale(pixels);
    if (settings.strayLightCorrection)
        SubtractStrayLight(StrayLevel(pixels), pixels);
}

float SpectralEngine::ComputeNoise(std::span<const ScanRecord> records)
{
    return WrapFailure(ErrorCode::Calibration, "SPM noise calculation failed \r\n", [&] {
        // No settling records are dropped here; two records are the least for which the divisor
        // below is not zero.
        RequireMoreThan(1, records);
        const PixelValues mean = MeanCounts(records);

        float squares = 0;
        for (int pixel = 0; pixel < kPixelCount; ++pixel) {
            for (const ScanRecord& record : records) {
                const float deviation = record.rawPixels[pixel] - mean[pixel];
                squares += deviation * deviation;
            }
        }
        // Pools the variances: each pixel has its own mean, hence n - 1 per pixel, then the
        // average over the pixels. Two records that differ by 2 everywhere give 2 per pixel, and
        // so a noise of about 1.41.
        return std::sqrt(squares / static_cast<float>(records.size() - 1) / kPixelCount);
    });
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
