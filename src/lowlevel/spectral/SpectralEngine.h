// Turns the spectrometer's pixel counts into spectra, and keeps the references that this takes.
#pragma once

#include "lowlevel/SampleRecord.h"
#include "lowlevel/ScanHeader.h"
#include "lowlevel/ScanRecord.h"
#include "lowlevel/ScanSettings.h"
#include "lowlevel/calibration/CalibrationRecord.h"

#include <array>
#include <span>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// The UV lamp's peak in counts per second, at the two calibrations around a pair.
struct MeasuredUvLedPower {
    float before = 0;
    float after = 0;
};

// Pixel numbers fall as the wavelength rises. A reference stays until the next one of its kind replaces it.
class SpectralEngine {
public:
    // No light falls on it, so it shows the dark level even while the lamp is on.
    static constexpr int kUnlitPixel = 2;

    SpectralEngine();

    // Leaves alone what belongs to the mechanics: `SpmOffset` and `MotorParam`.
    void SetDefaults();

    CalibrationRecord& Calibration() { return calibration; }
    const CalibrationRecord& Calibration() const { return calibration; }

    // To be called once the calibration data are in place; it doubles as their consistency check.
    void ComputePixelWavelengths();
    const PixelValues& PixelWavelengths() const { return pixelWavelength; }

    void SetScanSettings(const ScanSettings& newSettings) { settings = newSettings; }

    // References, from static measurements whose first two records are left out.
    void ComputeDarkReference(std::span<const ScanRecord> records);
    void ComputeWhiteReference(std::span<const ScanRecord> records, CalibrationMode purpose);
    void ResetStaticWhiteFactors();
    void ComputeUvLedPower(std::span<const ScanRecord> records, CalibrationMode purpose);
    void ComputeUvWhiteRef();
    MeasuredUvLedPower GetMeasuredUvLedPower() const { return measuredUvLedPower; }

    // The standard deviation of the raw counts, pooled over the pixels.
    static float ComputeNoise(std::span<const ScanRecord> records);

    // A whole measurement. The UV modes build on the remission spectra that the samples already hold.
    void NormalizeAllSpectr(std::span<const ScanRecord> records, std::span<SampleRecord> samples,
                            const ScanHeader& newHeader, SpectraMode newMode);

    // One sample of the measurement last normalised, under the normal lamp.
    using PixelRows = std::array<PixelValues, 3>;
    void ComputeSpectrum(int sample, const ScanRecord& record, Spectrum& spectrum, PixelRows& rows) const;
    static ColourTriple ComputeXyz(const Spectrum& spectrum);
    static ColourTriple ComputeLab(const ColourTriple& xyz);

    // Its steps.
    float Linearize(float count, float dark) const;
    void LinearizePixels(PixelValues& pixels) const;
    float StrayLevel(const PixelValues& pixels) const;
    void UpdateStrayScale(const PixelValues& pixels);
    void SubtractStrayLight(float level, PixelValues& pixels) const;
    void PrepareWhitePixels(PixelValues& pixels);
    void PreparePixels(const ScanRecord& record, PixelValues& linear, PixelValues& corrected) const;
    float WhiteTimeFactor(int sample) const;
    void NormalizePixels(int sample, const ScanRecord& record, PixelRows& rows) const;
    void ApplyWhiteRef(Spectrum& spectrum) const;

    // One sample under the UV lamp: adds its fluorescence to the remission, as two illuminants would show it.
    void ComputeUvSpectrum(int sample, const ScanRecord& record, const Spectrum& remission,
                           Spectrum& underLamp, Spectrum& underD50) const;

    // Its steps. `underLamp` comes in holding the radiance.
    PixelValues PrepareUvPixels(const ScanRecord& record) const;
    void AddLampFluorescence(const Spectrum& remission, Spectrum& underLamp) const;
    Spectrum ExtendUvReflectance(const Spectrum& remission, const PixelValues& uvPixels, float drift) const;
    void AddFluorescence(const Spectrum& reflectance, Spectrum& underLamp, Spectrum& underD50) const;

private:
    // One factor for every pixel, which brings a full-scale count to 1.
    static constexpr float kFullScaleCounts = 50'000;
    static constexpr float uvPixelFactor = 1 / kFullScaleCounts;

    static std::span<const ScanRecord> Settled(std::span<const ScanRecord> records);
    static PixelValues MeanCounts(std::span<const ScanRecord> records, const PixelValues& base = {});
    [[noreturn]] static void FailInconsistent();

    void SetPixelWavelengths(const PixelValues& wavelengths);
    Spectrum ReduceToBands(const BandPixels& firstPixels, const BandMatrix& matrix,
                           const PixelValues& pixels) const;
    float UvLedDrift(int sample) const;
    float PerSecond(float counts) const;

    CalibrationRecord calibration;
    MeasuredUvLedPower measuredUvLedPower;

    PixelValues darkReference{};
    PixelValues whiteFactorStatic{};
    PixelValues whiteFactorBefore{};
    PixelValues whiteFactorAfter{};

    ScanSettings settings{};
    ScanHeader header;
    SpectraMode mode = SpectraMode::Static;

    PixelValues pixelWavelength{};
    std::vector<int> strayPixels;   // below the normal lamp's shortest wavelength: all their light is stray
    std::vector<int> violetPixels;  // where the lamp's light begins
    PixelValues strayProfile{};
    float strayScale = 0;

    int uvPeakPixel = 0;
    float uvPeakInverse = 0;
    float uvPeakPower = 0;  // of the lamp when that peak was measured
    float uvWhiteRef = 0;
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
