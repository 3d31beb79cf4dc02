// The factory: measures an instrument's optics and writes the result as its flash holds it.
#pragma once

#include "virtual-instrument/Model.h"

#include <cstdint>
#include <vector>

namespace VirtualInstrument {

// The 8 KB of the calibration memory.
std::vector<std::uint8_t> CalibrationMemory(const Model& model);

}  // namespace VirtualInstrument
