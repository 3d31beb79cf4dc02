// Numbers drawn from a seed, the same on every platform, for the sweeps that draw their charts at random.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>

namespace TestSupport {

// The standard library's distributions differ between platforms; its engine does not.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine(seed) {}

    // From 0 up to, but without, 1.
    double Fraction() { return std::ldexp(static_cast<double>(engine()), -32); }
    double Between(double low, double high) { return low + (high - low) * Fraction(); }
    int Below(int count) { return static_cast<int>(Fraction() * count); }
    template <typename T, std::size_t n>
    const T& Of(const T (&choices)[n])
    {
        return choices[Below(n)];
    }

private:
    std::mt19937 engine;
};

}  // namespace TestSupport
