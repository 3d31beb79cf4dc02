// Lagrange interpolation from a coarse grid on the internal range to single nanometres, and its transpose.
#pragma once

#include "colour/weights/SpectralTable.h"

#include <span>
#include <vector>

namespace Orvandel::Tintra::Internals {

// For each of the nodes 0, step, 2 * step, ...: its share in the positions offset to offset + step - 1.
using LagrangeCoefficients = std::vector<std::vector<float>>;

LagrangeCoefficients LagrangeCoefficients3(int step, int offset);
LagrangeCoefficients LagrangeCoefficients4(int step, int offset);

// Cubic, but quadratic in the first and the last interval. The coarse values span the internal range.
FineSpectrum Interpolate(std::span<const float> coarse, int stepNm);

// The weights that give, from coarse values, the sum that the fine weights give from their interpolation.
std::vector<float> FoldOntoGrid(const FineSpectrum& fineWeights, int stepNm);

}  // namespace Orvandel::Tintra::Internals
