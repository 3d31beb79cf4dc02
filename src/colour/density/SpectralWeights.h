// One weighting of the 36 bands, such as the response of a density channel.
#pragma once

#include "colour/math/LinearAlgebra.h"
#include "colour/values/OVSpectrum.h"

#include <bit>
#include <cstdint>

namespace Orvandel::Tintra::Internals {

// Wraps the weights of one weighting and applies them to a spectrum as a dot product. As
// constructed they are all 0, so Weigh gives 0 until weights are set. No sum is enforced; GetSum
// lets a caller find the scale.
class SpectralWeights {
public:
    SpectralWeights() = default;
    explicit SpectralWeights(const Spectrum& weights) : weights(weights) {}

    float operator[](std::size_t band) const { return weights[band]; }
    float& operator[](std::size_t band) { return weights[band]; }

    float GetSum() const { return VectorSum(weights); }
    float Weigh(const OVSpectrum& spectrum) const { return VectorDot(weights, spectrum.GetValues()); }

    SpectralWeights operator*(const SpectralWeights& other) const
    {
        // Band by band, so two weightings can be merged before they are applied.
        SpectralWeights product;
        VectorMultiply(product.weights, weights, other.weights);
        return product;
    }

    // Bit for bit.
    bool operator==(const SpectralWeights& other) const
    {
        using Bits = std::array<std::uint32_t, kBandCount>;
        // Unlike a float comparison, this tells 0 from -0 and finds a NaN equal to itself if the
        // bits match.
        return std::bit_cast<Bits>(weights) == std::bit_cast<Bits>(other.weights);
    }

private:
    Spectrum weights{};
};

}  // namespace Orvandel::Tintra::Internals
