// Sorts a colour into one of sixteen everyday classes.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

#include <string>

namespace Orvandel::Tintra::Internals {

enum class ColorClass {
    Failed = -1,
    Magenta,
    Unnamed,  // between blue and magenta
    Blue,
    Cyan,
    Turquo,
    Green,
    Olive,
    YellowGreen,
    Beige,
    Brown,
    Yellow,
    Orange,
    Red,
    White,
    Gray,
    Black,
};

ColorClass GetColorNameClass(const OVSpectrum& spectrum);  // under its own conditions
ColorClass GetColorNameClass(const ColorVector& lab);

// "Undefined" for a class without a name.
std::string ColorClassToText(ColorClass colorClass);

}  // namespace Orvandel::Tintra::Internals
