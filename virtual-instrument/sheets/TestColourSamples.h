// Published reflectances of real colours, for charts whose truth does not come from our own ink model.
#pragma once

#include "virtual-instrument/Sheet.h"

namespace VirtualInstrument {

// Test-colour sample 1 to 8 of the CIE; other numbers are std::invalid_argument.
Ink TestColourSample(int number, double brightener = 0.0);

}  // namespace VirtualInstrument
