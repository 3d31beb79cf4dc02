// Papers and the colours printed on them. All spectra are smooth, like those of real prints.
#pragma once

#include "virtual-instrument/Sheet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VirtualInstrument {

Ink PlainPaper();       // about 0.88, without brightener
Ink BrightenedPaper();  // absorbs below 420 nm and glows under UV
Ink TintedPaper();      // ivory
Ink GreyPaper();        // about 0.55

Ink BlackInk();       // 0.03
Ink FaintBlackInk();  // 0.35, as from a printer that is running dry

// The same reflectance at every wavelength.
Ink NeutralInk(double reflectance);

// How much of each process ink is laid down, from 0 to 1.
struct Cmyk {
    double cyan = 0.0;
    double magenta = 0.0;
    double yellow = 0.0;
    double black = 0.0;
};

// The inks filter what the paper reflects, and let only a part of its glow through.
Ink Overprint(const Ink& paper, const Cmyk& colour);

// Bare paper, the solids, their overprints and black, then random mixtures from pale to dark; all shuffled.
// A seed gives the same colours on every platform.
std::vector<Cmyk> ShuffledColours(std::size_t count, std::uint32_t seed);

}  // namespace VirtualInstrument
