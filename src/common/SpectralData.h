// The record in which measured spectra travel from the measurement control to the colour science.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Orvandel::DeviceDriver {

// The results of one chart row: one spectrum, or one pair of positions, per entry.
using RowSpectra = std::vector<std::vector<float>>;

// A list of spectra, one of which is the current one. Every failure is a std::runtime_error.
class SpectralData {
public:
    void SetIntegrationTime(float value) { integrationTime = value; }
    const float& GetIntegrationTime() const { return integrationTime; }
    void SetGain(int value) { gain = value; }
    const int& GetGain() const { return gain; }

    // Valid means that there is a current spectrum; every access to it checks that first.
    bool IsValid() const { return current < spectra.size(); }
    void CheckValid() const;

    const std::vector<float>& GetCurrentSpectrum() const;
    std::vector<float>& CurrentSpectrum();
    void SetCurrentSpectrum(std::vector<float> spectrum);

    void Resize(std::size_t count);  // makes the first spectrum the current one
    void Clear() { spectra.clear(); }
    void NextSpectrum();  // stops at the last

    // Value by value between the current spectra, which must agree in length, gain and integration time.
    void CheckCompatible(const SpectralData& other) const;
    SpectralData& operator-=(const SpectralData& other);
    SpectralData& operator*=(const SpectralData& other);
    SpectralData& operator/=(const SpectralData& other);

    // Transforms every spectrum. Row k of the packed matrix has counts[k] coefficients and weighs the values
    // from starts[k] on; the caller keeps both inside their data.
    void ApplyBandMatrix(std::span<const int> starts, std::span<const int> counts,
                         std::span<const float> matrix);

    // c[0] + c[1] * count + c[2] * count^2 + ...; a single coefficient means no correction.
    static float Linearize(int count, std::span<const float> coefficients);

protected:
    std::vector<std::vector<float>> spectra;

private:
    float integrationTime = 0.0f;
    int gain = 0;
    std::size_t current = 0;
};

// A record with the one spectrum.
SpectralData MakeSpectralData(std::span<const float> spectrum);

}  // namespace Orvandel::DeviceDriver
