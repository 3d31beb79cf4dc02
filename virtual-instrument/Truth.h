// What a measurement should give, worked out from the ink alone. For M2 see TrueSpectrum in Sheet.h.
#pragma once

#include "virtual-instrument/Model.h"
#include "virtual-instrument/Sheet.h"

namespace VirtualInstrument {

// The reflectance plus the brightener's glow under a tungsten lamp (M0) or under D50 (M1). Below 430 nm the
// UV lamp outshines the glow, so a driver can only estimate these bands.
Bands TrueSpectrumM0(const Ink& ink, const Model& model = {});
Bands TrueSpectrumM1(const Ink& ink);

// The tile that lies under both sensors at the home position.
Ink WhiteTile();

}  // namespace VirtualInstrument
