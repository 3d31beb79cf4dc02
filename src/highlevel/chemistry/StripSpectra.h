// The spectra of a control strip, which is evaluated in double precision.
#pragma once

#include "common/Spectrum.h"

#include <array>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

using StripSpectrum = std::array<double, kBandCount>;
using StripSpectra = std::vector<StripSpectrum>;

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
