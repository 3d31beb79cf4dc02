// The sheet on which the service compares the scales of the two axes.
#pragma once

#include "virtual-instrument/Sheet.h"

namespace VirtualInstrument {

// A bar of 138 mm by 6 mm, and 12 mm below it four marks on the corners of a square of 153 mm.
Sheet ServiceSheet();

}  // namespace VirtualInstrument
