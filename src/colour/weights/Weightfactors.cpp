/*
 * Builds three rows of weights, one per axis, whose dot products with a measured spectrum give X,
 * Y and Z. The constructor checks the grid, loads the observer, prepares the illuminant, and then
 * derives the scale, the weights and the white point; each step reads fields that earlier ones
 * have set. The products are formed at 1 nm and folded onto the measuring grid. The cache at the
 * end reuses one finished set until the illumination, observer or user illuminant differs.
 */
#include "colour/weights/Weightfactors.h"

#include "colour/TintraException.h"
#include "colour/math/LinearAlgebra.h"
#include "colour/weights/Lagrange.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr int kFewestPoints = 4;
constexpr float kWhiteY = 100.0f;
constexpr float kLumenPerMilliwatt = 0.683f;

SpectralTable IlluminantOf(const OVMeasureConditions& conditions)
{
    switch (conditions.GetIllumination().type) {
    case IlluminationType::Userdefined:
        return BuildUserIlluminantTable(conditions);
    case IlluminationType::Dxx:
        return BuildDaylightTable(conditions);
    default:
        return GetIlluminantTable(conditions.GetIllumination());
    }
}

}  // namespace

int CheckMeasureGrid(const MeasureGrid& grid)
{
    if (grid.count < kFewestPoints)
        throw TintraException("Measure conditions: Too few measure data");
    if (grid.endNm <= grid.startNm || grid.endNm <= kRangeStartNm || grid.startNm >= kRangeEndNm)
        throw TintraException("Measure conditions: Check bandwidth of measure data");

    // 36 points from 380 to 730 nm give 350 / 35 = 10 nm. This divides the 420 nm of the internal
    // range, as folding requires.
    const int stepNm = (grid.endNm - grid.startNm) / (grid.count - 1);
    if (stepNm == 0 || kRangeWidthNm % stepNm != 0)
        throw TintraException(
            "Measure conditions: measure data bandwith conflicts Step size is not a integer.");
    // The grid must meet 360 nm in whole steps, so that measured wavelengths coincide with the
    // nodes of the fold. The differences may be negative, and a remainder of zero holds for either
    // sign.
    if ((kRangeStartNm - grid.startNm) % stepNm != 0 || (kRangeStartNm - grid.endNm) % stepNm != 0)
        throw TintraException(
            "Measure conditions: measure data bandwith conflicts with internal calculation bandwith.");
    return stepNm;
}

Weightfactors::Weightfactors(const OVMeasureConditions& conditions)
{
    SetupMeasureGrid(conditions);
    SetObserver(conditions.GetObserver());
    // An emission has no illuminant. Its array stays zero, and the later steps must branch on the
    // same flag, since the normalisation would otherwise divide by zero.
    if (!emission)
        BuildIlluminant(conditions);
    ComputeNormalisation();
    ComputeWeights();
    ComputeWhitePoint();
}

std::span<const float> Weightfactors::GetWeights(int axis) const
{
    if (!IsWithin(axis, 0, kAxisCount - 1))
        throw TintraException("Invalid Axis");
    return weights[axis];
}

float Weightfactors::GetWhitePoint(int axis) const
{
    return IsWithin(axis, 0, kAxisCount - 1) ? whitePoint[axis] : 0.0f;
}

Triple Weightfactors::Weigh(const Spectrum& values) const
{
    return {VectorDot(weights[0], values), VectorDot(weights[1], values), VectorDot(weights[2], values)};
}

void Weightfactors::SetupMeasureGrid(const OVMeasureConditions& conditions)
{
    grid = conditions.GetGrid();
    gridStepNm = CheckMeasureGrid(grid);
    emission = conditions.GetIllumination().type == IlluminationType::Emission;
}

void Weightfactors::SetObserver(ObserverType type)
{
    for (int axis = 0; axis < kAxisCount; ++axis)
        observer[axis] = ToInternalGrid(GetObserverTable(type, axis));
}

void Weightfactors::BuildIlluminant(const OVMeasureConditions& conditions)
{
    const SpectralTable table = IlluminantOf(conditions);
    // This interpolation runs at the illuminant table's own step, which is independent of the step
    // of the measuring grid.
    illuminant = Interpolate(ExtendToInternalRange(table), table.stepNm);
}

void Weightfactors::ComputeNormalisation()
{
    // One value for each interval of 1 nm, so the sum stops short of 780 nm.
    k = emission ? kLumenPerMilliwatt
                 : kWhiteY / VectorDot(ConstFloats(illuminant).first(kRangeWidthNm), observer[1]);
}

void Weightfactors::ComputeWeights()
{
    // The node index of the first measured point: 2 for a grid that starts at 380 nm in steps of
    // 10, negative for one that starts below 360 nm.
    const int firstMeasured = (grid.startNm - kRangeStartNm) / gridStepNm;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        // Works on a copy, because the observer curves must stay unscaled for a repeated
        // computation.
        FineSpectrum fine = observer[axis];
        if (!emission)
            VectorMultiplyInPlace(fine, illuminant);
        VectorScaleInPlace(fine, k);

        // A spectrum is taken to go on with its end values, so those collect the weights beyond them.
        weights[axis].assign(grid.count, 0.0f);
        // With 36 points from 380 to 730 nm, point starts at -2. The nodes at 360, 370 and 380 nm
        // all add to element 0, and those from 730 to 780 nm to element 35. Adding instead of
        // assigning is what keeps the outer weights.
        int point = -firstMeasured;
        for (const float weight : FoldOntoGrid(fine, gridStepNm))
            weights[axis][std::clamp(point++, 0, grid.count - 1)] += weight;
    }
}

void Weightfactors::ComputeWhitePoint()
{
    // The sums for X and Z are what a spectrum of ones would give. Y is set to its nominal value,
    // so rounding in the weights does not show in it.
    whitePoint = {VectorSum(weights[0]), kWhiteY, VectorSum(weights[2])};
}

// Changes the weights alone; the white point stays as it is until ComputeWhitePoint runs again.
// For example, 0.1236 becomes floor(124.1) / 1000 = 0.124.
void Weightfactors::RoundWeights()
{
    for (std::vector<float>& axis : weights)
        for (float& weight : axis)
            weight = std::floor(1000.0f * weight + 0.5f) / 1000.0f;
}

void Weightfactors::ApplyBandpassCorrection()
{
    // The factors belong together: 1.166 - 2 * 0.083 = 1 inside and 1.083 - 0.083 = 1 at the ends.
    // Equal weights thus stay equal, and the sum of an axis is kept apart from float rounding.
    constexpr float kAlpha = 0.083f;
    constexpr float kEndGain = 1.083f;
    constexpr float kInnerGain = 1.166f;
    for (std::vector<float>& axis : weights) {
        // Neighbours must be read uncorrected; working in place would feed the corrected element i
        // - 1 into element i.
        const std::vector<float> plain = axis;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const bool first = i == 0;
            const bool last = i + 1 == plain.size();
            axis[i] = (first || last ? kEndGain : kInnerGain) * plain[i];
            if (!first)
                axis[i] -= kAlpha * plain[i - 1];
            if (!last)
                axis[i] -= kAlpha * plain[i + 1];
        }
    }
}

WeightfactorCache& WeightfactorCache::Instance()
{
    static WeightfactorCache instance;
    return instance;
}

const Weightfactors& WeightfactorCache::Lookup(const OVMeasureConditions& wanted)
{
    const bool held = weights && wanted.GetIllumination() == conditions.GetIllumination() &&
                      wanted.GetObserver() == conditions.GetObserver() &&
                      wanted.GetUserIlluminant() == conditions.GetUserIlluminant();
    if (!held) {
        // The new weights are complete before either field changes, so an exception from the
        // constructor leaves the old weights and conditions matching each other.
        weights = std::make_unique<const Weightfactors>(wanted);
        conditions = wanted;
    }
    return *weights;
}

}  // namespace Orvandel::Tintra::Internals
