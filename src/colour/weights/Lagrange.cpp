/*
 * Computes Lagrange coefficients and applies them in two directions: from coarse values to single
 * nanometres, and from fine weights back onto coarse nodes. Both directions walk the same
 * intervals through ForEachShare, so the second is the exact transpose of the first. A change to
 * the walk therefore changes both alike.
 */
#include "colour/weights/Lagrange.h"

#include "colour/math/LinearAlgebra.h"

namespace Orvandel::Tintra::Internals {

namespace {

// With 3 nodes, step 10 and x = 5, the shares are 75/200 = 0.375, -75/-100 = 0.75 and -25/200 =
// -0.125, which add up to 1. At a node, its own share is 1 and the others are 0.
LagrangeCoefficients CoefficientsOf(int nodeCount, int step, int offset)
{
    LagrangeCoefficients coefficients(nodeCount);
    for (int node = 0; node < nodeCount; ++node) {
        for (int x = offset; x < offset + step; ++x) {
            int numerator = 1;
            int denominator = 1;
            for (int other = 0; other < nodeCount; ++other) {
                if (other == node)
                    continue;
                numerator *= x - other * step;
                denominator *= (node - other) * step;
            }
            coefficients[node].push_back(static_cast<float>(numerator) / static_cast<float>(denominator));
        }
    }
    return coefficients;
}

// Calls visit(node, firstPosition, shares) for each interval, in ascending order, and each node that has a
// share in it. The last position of the range lies in no interval.
template <typename Visit>
void ForEachShare(int step, Visit visit)
{
    const auto visitInterval = [&](int interval, int firstNode, const LagrangeCoefficients& coefficients) {
        for (const std::vector<float>& shares : coefficients)
            visit(firstNode++, interval * step, shares);
    };
    const int last = kRangeWidthNm / step - 1;
    // On an even grid the inner intervals share one set of coefficients. The offset of one step
    // puts the positions between the second and third of the four nodes, hence the first node
    // interval - 1.
    const LagrangeCoefficients interior = LagrangeCoefficients4(step, step);

    // The end intervals have no neighbour on one side, so three nodes serve there. At step 10 the
    // last interval is 41, using nodes 40 to 42 for positions 410 to 419.
    visitInterval(0, 0, LagrangeCoefficients3(step, 0));
    for (int interval = 1; interval < last; ++interval)
        visitInterval(interval, interval - 1, interior);
    visitInterval(last, last - 1, LagrangeCoefficients3(step, step));
}

}  // namespace

LagrangeCoefficients LagrangeCoefficients3(int step, int offset)
{
    return CoefficientsOf(3, step, offset);
}

LagrangeCoefficients LagrangeCoefficients4(int step, int offset)
{
    return CoefficientsOf(4, step, offset);
}

FineSpectrum Interpolate(std::span<const float> coarse, int stepNm)
{
    FineSpectrum fine{};
    ForEachShare(stepNm, [&](int node, int firstPosition, ConstFloats shares) {
        VectorAddMultiple(Floats(fine).subspan(firstPosition, shares.size()), coarse[node], shares);
    });
    // The end of the range coincides with the last node, so its value is copied; FoldOntoGrid
    // mirrors this by adding the last weight whole.
    fine.back() = coarse.back();
    return fine;
}

std::vector<float> FoldOntoGrid(const FineSpectrum& fineWeights, int stepNm)
{
    std::vector<float> coarse(kRangeWidthNm / stepNm + 1);
    ForEachShare(stepNm, [&](int node, int firstPosition, ConstFloats shares) {
        coarse[node] += VectorDot(shares, ConstFloats(fineWeights).subspan(firstPosition));
    });
    coarse.back() += fineWeights.back();
    return coarse;
}

}  // namespace Orvandel::Tintra::Internals
