// How much of the brightener's glow an illuminant would draw, as a share of what the UV lamp draws.
#pragma once

#include "virtual-instrument/Model.h"

namespace VirtualInstrument {

// For a tungsten lamp of 3100 K that is 100 at 730 nm. The earlier UV lamp blinds the bands at both ends, so
// an instrument that has it is calibrated to ignore them.
inline double TungstenExcitation(const Model& model, double nm)
{
    const bool blinded = !model.Has(Option::kUvWavelength) && (nm < 405.0 || nm > 695.0);
    return blinded ? 0.0 : 0.04;
}

// For D50 scaled to 100 at its maximum.
constexpr double kDaylightExcitation = 0.2;

}  // namespace VirtualInstrument
