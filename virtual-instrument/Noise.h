// Sensor noise from a seed: cheap, and the same numbers on every platform.
#pragma once

#include <cstdint>

namespace VirtualInstrument {

class Noise {
public:
    Noise(std::uint64_t seed, double level) : state(seed), scale(level / kDeviationOfTwoBytes) {}

    // Triangular around 0, with the level as its standard deviation.
    double Next()
    {
        if (pairsLeft == 0) {
            bits = SplitMix64();
            pairsLeft = 4;
        }
        const int difference = static_cast<int>(bits & 0xFF) - static_cast<int>(bits >> 8 & 0xFF);
        bits >>= 16;
        --pairsLeft;
        return difference * scale;
    }

private:
    static constexpr double kDeviationOfTwoBytes = 104.5;

    std::uint64_t SplitMix64()
    {
        std::uint64_t z = state += 0x9E3779B97F4A7C15;
        z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9;
        z = (z ^ z >> 27) * 0x94D049BB133111EB;
        return z ^ z >> 31;
    }

    std::uint64_t state;
    double scale;
    std::uint64_t bits = 0;
    int pairsLeft = 0;
};

}  // namespace VirtualInstrument
