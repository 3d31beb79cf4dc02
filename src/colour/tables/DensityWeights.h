// The weights of the built-in density standards.
#pragma once

#include "colour/values/ConditionValues.h"
#include "common/Spectrum.h"

#include <array>

namespace Orvandel::Tintra::Internals {

// Visual, cyan, magenta and yellow. The visual weights sum to 100, the others to 1.
using ChannelWeights = std::array<Spectrum, 4>;

// All zeros for a standard that is not built in.
ChannelWeights BuiltInWeights(DensityStandardType standard);

}  // namespace Orvandel::Tintra::Internals
