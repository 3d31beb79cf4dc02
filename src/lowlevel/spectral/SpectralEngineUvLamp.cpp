// The power of the UV lamp, measured on the white tile.
#include "lowlevel/spectral/SpectralEngine.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

struct PixelWindow {
    int first;
    int last;
};

// Where the lamp's peak appears: at its own wavelength if the spectrometer can see that, else in the red.
constexpr PixelWindow kDirectWindow{90, 132};
constexpr PixelWindow kIndirectWindow{6, 49};

constexpr float kFaintestPeakCounts = 5;
constexpr float kLowestCountsPerSecond = 10'000;

constexpr float kBroadPeakShare = 0.7f;  // a second neighbour this high is part of the peak
constexpr int kFitRounds = 10;
constexpr float kWorstError = 1e30f;

// Relative to the highest pixel.
struct Gaussian {
    float shift = 0;
    float width = 3.5f;
    float height = 1;

    bool operator==(const Gaussian&) const = default;
};

struct Search {
    float Gaussian::*parameter;
    float from;
    float to;
    float step;
    bool includesEnd;
};

constexpr Search kSearches[] = {
    {&Gaussian::shift, -1, 1, 0.01f, true},
    {&Gaussian::width, 3, 6, 0.01f, false},
    {&Gaussian::height, 1, 1.03f, 0.001f, false},
};

int FindPeak(const PixelValues& counts, PixelWindow window)
{
    const auto first = counts.begin() + window.first;
    const auto highest = std::max_element(first, counts.begin() + window.last + 1);

    // On the window's first pixel it may be the mere flank of something outside.
    if (highest == first || !(*highest > 0))
        throw TOLMException(ErrorCode::Calibration, "UV calib failed \r\n");
    return static_cast<int>(highest - counts.begin());
}

PixelWindow PixelsOfPeak(const PixelValues& counts, int peak)
{
    const auto belongs = [&](int pixel) {
        return pixel < kPixelCount && counts[pixel] > kBroadPeakShare * counts[peak];
    };
    return {belongs(peak - 2) ? peak - 2 : peak - 1, belongs(peak + 2) ? peak + 2 : peak + 1};
}

float FitError(const Gaussian& model, const PixelValues& counts, int peak, PixelWindow pixels)
{
    float error = 0;
    for (int pixel = pixels.first; pixel <= pixels.last; ++pixel) {
        const float distance = (static_cast<float>(pixel - peak) - model.shift) / model.width;
        const auto bell = static_cast<float>(std::exp(static_cast<double>(-distance * distance)));
        const float residual = model.height * counts[peak] * bell - counts[pixel];
        error += residual * residual;
    }
    return error;
}

// The true top of the peak lies between two pixels, a little above the highest.
float FitPeakHeight(const PixelValues& counts, int peak)
{
    const PixelWindow pixels = PixelsOfPeak(counts, peak);
    Gaussian best;
    for (int round = 0; round < kFitRounds; ++round) {
        const Gaussian before = best;
        for (const Search& search : kSearches) {
            Gaussian trial = best;
            float& value = trial.*search.parameter;
            float leastError = kWorstError;
            for (value = search.from; search.includesEnd ? value <= search.to : value < search.to;
                 value += search.step) {
                const float error = FitError(trial, counts, peak, pixels);
                if (error < leastError) {
                    leastError = error;
                    best = trial;
                }
            }
        }
        if (best == before)
            break;  // every further round would repeat this one
    }
    return best.height * counts[peak];
}

}  // namespace

void SpectralEngine::ComputeUvLedPower(std::span<const ScanRecord> records, CalibrationMode purpose)
{
    const bool direct = calibration.Has(OptionBit::UvWavelength);
    const PixelValues counts = MeanCounts(Settled(records), darkReference);
    const int peak = FindPeak(counts, direct ? kDirectWindow : kIndirectWindow);
    const float power = PerSecond(FitPeakHeight(counts, peak));
    if (direct) {
        uvPeakPixel = peak;
        uvPeakPower = power;
        uvPeakInverse = counts[peak] > kFaintestPeakCounts ? 1 / counts[peak] : 0;
    }

    if (!(power >= kLowestCountsPerSecond))
        throw TOLMException(ErrorCode::Calibration, "no UV LED power detected \r\n");

    if (purpose != CalibrationMode::AfterPair)
        measuredUvLedPower.before = power;
    if (purpose != CalibrationMode::BeforePair)
        measuredUvLedPower.after = power;
}

void SpectralEngine::ComputeUvWhiteRef()
{
    // An instrument that does not know the wavelength has 0 here, and never uses the result.
    const float wavelength = calibration.UvLedLambda;
    const int band = std::clamp(Truncate((wavelength - kFirstBandNm) / kBandStepNm), 0, kBandCount - 2);

    const Spectrum& tile = calibration.WhiteRef;
    const float beyond = wavelength - static_cast<float>(BandWavelengthNm(band));
    uvWhiteRef = tile[band] + beyond * (tile[band + 1] - tile[band]) / kBandStepNm;
}

float SpectralEngine::PerSecond(float counts) const
{
    return counts / (settings.samplePeriod * 0.001f);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
