/*
 * Searches for a spectrum by moving one band at a time. The effect of each band on X, Y and Z is
 * computed once; after that, each step moves the band that best fits the residual, recomputes the
 * colour and compares it with the target. The residual links the two halves of a step, so it must
 * be brought up to date before the next move. The search ends when the colour is close enough,
 * progress stalls or the steps run out.
 */
#include "colour/spaces/SpectrumFromColor.h"

#include "colour/math/LinearAlgebra.h"
#include "colour/math/Scalars.h"
#include "colour/spaces/ColorDifferences.h"
#include "colour/spaces/ColorSpaces.h"

#include <algorithm>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr float kStartValue = 0.5f;
// Larger than a real squared error, so that the first step is not taken for a stall.
constexpr float kNoErrorYet = 1e38f;
constexpr double kCloseError = 0.001;  // squared, in X, Y, Z: from here on the colour difference is looked at
constexpr double kLeastProgress = 1e-15;

// What each band, by itself and at full height, adds to X, Y and Z.
using Columns = std::array<Triple, kBandCount>;

std::optional<Columns> ColumnsUnder(const OVMeasureConditions& conditions)
{
    Columns columns;
    for (int band = 0; band < kBandCount; ++band) {
        OVSpectrum unit;
        unit[band] = 1.0f;
        // Using the full calculation puts the white base into the columns as well, so they match
        // what the search evaluates later.
        const MaybeColor xyz = CalculateXYZ(unit, conditions);
        if (!xyz)
            return std::nullopt;
        columns[band] = xyz->GetTriple();
    }
    return columns;
}

// Removes from the residual its projection on the best column that is still free to move that way.
void MoveBestBand(OVSpectrum& spectrum, const Columns& columns, const Triple& residual)
{
    const float residualLength = VectorNorm(residual);
    std::optional<int> best;
    float bestCosine = 0.0f;
    for (int band = 0; band < kBandCount; ++band) {
        const float projection = VectorDot(columns[band], residual);
        const float lengths = VectorNorm(columns[band]) * residualLength;
        // A positive projection asks for more of the band and a negative one for less, so only the
        // limit in that direction blocks it.
        const bool atItsLimit = projection >= 0.0f ? spectrum[band] >= 1.0f : spectrum[band] <= 0.0f;
        if (atItsLimit || !(lengths > 0.0f))
            continue;
        const float cosine = std::clamp(projection / lengths, -1.0f, 1.0f);
        // A column that points away from the residual serves as well, by lowering its band. On a
        // tie the earlier band stays.
        if (std::abs(cosine) > std::abs(bestCosine)) {
            best = band;
            bestCosine = cosine;
        }
    }
    if (best) {
        // With a cosine of 0.5, a residual of length 1 and a column of length 2, the band rises by
        // 0.25. The clamp below may cut the move short.
        const float moved = spectrum[*best] + bestCosine * residualLength / VectorNorm(columns[*best]);
        spectrum[*best] = std::clamp(moved, 0.0f, 1.0f);
    }
}

bool IsCloseEnough(const ColorVector& xyz, const ColorVector& targetLab, const SearchLimits& limits)
{
    const ColorVector lab = XYZToLab(xyz);
    // The found colour goes first, so CIE94 weighs by it and not by the target.
    const float difference =
        limits.useCie94 ? DeltaE94Kernel(lab, targetLab, {}) : VectorDistance(lab, targetLab);
    return Wide(difference) < limits.tolerance;
}

}  // namespace

FoundSpectrum SpectrumFromColor(const ColorVector& targetLab, const SearchLimits& limits)
{
    const OVMeasureConditions& conditions = targetLab.GetConditions();
    OVSpectrum spectrum(Spectrum{}, conditions);
    VectorFill(spectrum.GetValues(), kStartValue);
    const std::optional<Columns> columns = ColumnsUnder(conditions);
    if (!columns)
        return {spectrum, false};

    Triple target = LabToXYZ(targetLab).GetTriple();
    // A CIELab target can convert to negative X, Y or Z. The search aims at 0 instead, but the
    // final comparison still uses the target as given.
    for (float& value : target)
        value = std::max(value, 0.0f);
    Triple residual;
    const auto evaluate = [&] {
        // Cannot be empty here, because the columns were computed under the same conditions.
        const ColorVector xyz = CalculateXYZ(spectrum, conditions).value();
        VectorSubtract(residual, target, xyz.GetTriple());
        return xyz;
    };

    evaluate();
    float previousError = kNoErrorYet;
    for (int stepsTaken = 0;; ++stepsTaken) {
        MoveBestBand(spectrum, *columns, residual);
        const ColorVector xyz = evaluate();
        const float error = VectorDot(residual, residual);
        // Written as a negation so that an error that is not a number also ends the search. This
        // test precedes the one for success, so only the first mostSteps moves can succeed.
        if (!(Wide(previousError - error) >= kLeastProgress) || stepsTaken >= limits.mostSteps)
            return {spectrum, false};
        if (Wide(error) < kCloseError && IsCloseEnough(xyz, targetLab, limits))
            return {spectrum, true};
        previousError = error;
    }
}

}  // namespace Orvandel::Tintra::Internals
