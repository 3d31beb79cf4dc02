#include "virtual-instrument/sheets/Inks.h"

#include "virtual-instrument/sheets/Curves.h"

#include <cmath>
#include <utility>

namespace VirtualInstrument {

namespace {

using namespace Curves;

// What the surface of a print reflects before the light has met any ink.
constexpr double kSurfaceReflectance = 0.012;

// A brightener takes its light here, and gives it back there.
constexpr double kExcitationNm = 365.0;
constexpr double kGlowNm = 440.0;

// The density of the solid inks, for light that passes them on its way in and on its way out.
double Density(const Cmyk& colour, double nm)
{
    const double cyan = 0.06 + 1.35 * Rise(nm, 565.0, 24.0) + 0.45 * Bell(nm, 350.0, 50.0);
    const double magenta = 0.02 + 1.15 * Bell(nm, 540.0, 42.0) + 0.55 * Fall(nm, 500.0, 35.0);
    const double yellow = 0.01 + 1.25 * Fall(nm, 490.0, 14.0);
    const double black = 1.7;
    return colour.cyan * cyan + colour.magenta * magenta + colour.yellow * yellow + colour.black * black;
}

double Transmittance(const Cmyk& colour, double nm)
{
    return std::pow(10.0, -Density(colour, nm));
}

// The standard library's distributions and shuffle differ between platforms, so this one is our own.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state(seed) { Fraction(); }

    // From 0 up to, but without, 1.
    double Fraction()
    {
        constexpr std::uint64_t kMultiplier = 6364136223846793005u;
        constexpr std::uint64_t kIncrement = 1442695040888963407u;
        constexpr int kBits = 32;  // the upper ones, which are the more random
        state = state * kMultiplier + kIncrement;
        return std::ldexp(static_cast<double>(state >> kBits), -kBits);
    }

    std::size_t Below(std::size_t count) { return static_cast<std::size_t>(Fraction() * count); }

    // Light tints are the more frequent, or nearly every mixture would be dark.
    double Amount() { return Fraction() * Fraction(); }

private:
    std::uint64_t state;
};

}  // namespace

Ink PlainPaper()
{
    return {[](double nm) { return 0.89 - 0.16 * Fall(nm, 390.0, 30.0); }};
}

Ink BrightenedPaper()
{
    return {[](double nm) { return 0.88 - 0.6 * Fall(nm, 395.0, 14.0); }, 1.0};
}

Ink TintedPaper()
{
    return {[](double nm) { return 0.85 - 0.25 * Fall(nm, 480.0, 35.0); }};
}

Ink GreyPaper()
{
    return {[](double nm) { return 0.55 - 0.08 * Fall(nm, 400.0, 30.0); }};
}

Ink BlackInk()
{
    return NeutralInk(0.03);
}

Ink FaintBlackInk()
{
    return NeutralInk(0.35);
}

Ink NeutralInk(double reflectance)
{
    return {[reflectance](double) { return reflectance; }};
}

Ink Overprint(const Ink& paper, const Cmyk& colour)
{
    const auto reflectance = [below = paper.reflectance, colour](double nm) {
        return std::lerp(kSurfaceReflectance, below(nm), Transmittance(colour, nm));
    };
    // The light passes the ink once as UV and once as blue.
    const double glow = std::sqrt(Transmittance(colour, kExcitationNm) * Transmittance(colour, kGlowNm));
    return {reflectance, paper.brightener * glow};
}

std::vector<Cmyk> ShuffledColours(std::size_t count, std::uint32_t seed)
{
    std::vector<Cmyk> colours = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                                 {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}};
    Dice dice(seed);
    while (colours.size() < count)
        colours.push_back({dice.Amount(), dice.Amount(), dice.Amount(), dice.Amount() / 2});
    colours.resize(count);
    for (std::size_t left = count; left > 1; --left)
        std::swap(colours[left - 1], colours[dice.Below(left)]);
    return colours;
}

}  // namespace VirtualInstrument
