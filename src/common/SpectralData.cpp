/*
 * Gives checked access to the current spectrum of a record and calculates with it. The compound
 * operators share Combine, which has CheckCompatible compare both records before it writes the
 * first value. ApplyBandMatrix differs in that it works on the whole list of spectra and may
 * change their length. A new record has no spectrum, so Resize must come before anything is stored
 * in it.
 */
#include "common/SpectralData.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Orvandel::DeviceDriver {
namespace {

// Absolute difference, in the unit of the integration time itself: 10.0 and 10.0005 count as
// equal, 10.0 and 10.002 do not.
constexpr double kIntegrationTimeTolerance = 0.001;

template <typename Operation>
SpectralData& Combine(SpectralData& record, const SpectralData& other, Operation operation)
{
    // This check must stay ahead of the loop: it proves that both records have a current spectrum
    // and that the two are equally long, which keeps operands[i] in range.
    record.CheckCompatible(other);
    std::vector<float>& values = record.CurrentSpectrum();
    const std::vector<float>& operands = other.GetCurrentSpectrum();
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = operation(values[i], operands[i]);
    return record;
}

}  // namespace

void SpectralData::CheckValid() const
{
    if (!IsValid())
        throw std::runtime_error("Data not valid");
}

const std::vector<float>& SpectralData::GetCurrentSpectrum() const
{
    CheckValid();
    return spectra[current];
}

std::vector<float>& SpectralData::CurrentSpectrum()
{
    CheckValid();
    return spectra[current];
}

// Replaces the values, and possibly the length, of the current spectrum. It adds no entry to the
// list, so a record without spectra throws.
void SpectralData::SetCurrentSpectrum(std::vector<float> spectrum)
{
    CurrentSpectrum() = std::move(spectrum);
}

void SpectralData::Resize(std::size_t count)
{
    // Spectra below the new count keep their values and added ones are empty. A count of 0 leaves
    // the record invalid.
    spectra.resize(count);
    current = 0;
}

void SpectralData::NextSpectrum()
{
    // Written as a sum because size() - 1 would wrap to a huge number for an empty list.
    if (current + 1 < spectra.size())
        ++current;
}

void SpectralData::CheckCompatible(const SpectralData& other) const
{
    if (GetCurrentSpectrum().size() != other.GetCurrentSpectrum().size())
        throw std::runtime_error("Unable to calculate (different vector size)");
    if (gain != other.gain)
        throw std::runtime_error("Unable to calculate (different gain)");

    // Widened first, since a large float is too coarse for the tolerance: near 20000 its steps are
    // about 0.002, and adding 0.001 in float could be lost.
    const auto time = static_cast<double>(integrationTime);
    const auto otherTime = static_cast<double>(other.integrationTime);
    if (otherTime - kIntegrationTimeTolerance > time || time > otherTime + kIntegrationTimeTolerance)
        throw std::runtime_error("Unable to calculate (different integration time)");
}

SpectralData& SpectralData::operator-=(const SpectralData& other)
{
    return Combine(*this, other, std::minus<>());
}

SpectralData& SpectralData::operator*=(const SpectralData& other)
{
    return Combine(*this, other, std::multiplies<>());
}

SpectralData& SpectralData::operator/=(const SpectralData& other)
{
    return Combine(*this, other, [](float value, float divisor) {
        // Negative zero compares equal to zero and is refused as well.
        if (divisor == 0.0f)
            throw std::runtime_error("Unable to divide (division by zero)");
        return value / divisor;
    });
}

void SpectralData::ApplyBandMatrix(std::span<const int> starts, std::span<const int> counts,
                                   std::span<const float> matrix)
{
    if (starts.size() != counts.size())
        throw std::runtime_error("Different vector length in matrix multiplication");
    if (!IsValid())
        throw std::runtime_error("Invalid raw data for matrix multiplication");

    for (std::vector<float>& spectrum : spectra) {
        std::vector<float> bands(starts.size());
        // Starts again for each spectrum but runs on from band to band, as the rows are packed
        // without gaps. With counts {2, 3}, band 0 uses coefficients 0 and 1, and band 1 uses 2 to
        // 4.
        auto coefficient = matrix.begin();
        for (std::size_t band = 0; band < bands.size(); ++band) {
            double sum = 0.0;
            for (int i = 0; i < counts[band]; ++i)
                sum += static_cast<double>(spectrum[starts[band] + i] * *coefficient++);
            bands[band] = static_cast<float>(sum);
        }
        // The bands are collected apart and moved in only now, because later bands may still read
        // input values that earlier ones would have overwritten.
        spectrum = std::move(bands);
    }
}

float SpectralData::Linearize(int count, std::span<const float> coefficients)
{
    if (coefficients.empty())
        throw std::runtime_error("Unable to linearize");
    // The value of the single coefficient is not used; the count comes back unchanged.
    if (coefficients.size() == 1)
        return static_cast<float>(count);

    // Horner's scheme from the highest power down.
    auto coefficient = coefficients.rbegin();
    double value = static_cast<double>(*coefficient);
    // With {1, 2, 3} and a count of 2, the value goes from 3 to 2 + 2 * 3 = 8 and then to 1 + 2 *
    // 8 = 17.
    while (++coefficient != coefficients.rend())
        value = static_cast<double>(*coefficient) + count * value;
    return static_cast<float>(value);
}

SpectralData MakeSpectralData(std::span<const float> spectrum)
{
    SpectralData record;
    // SetCurrentSpectrum needs an existing entry. Gain and integration time stay 0, so they have
    // to be set before the record can be combined with one that has others.
    record.Resize(1);
    record.SetCurrentSpectrum({spectrum.begin(), spectrum.end()});
    return record;
}

}  // namespace Orvandel::DeviceDriver
