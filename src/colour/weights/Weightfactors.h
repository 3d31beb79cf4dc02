// The weights that turn a spectrum into X, Y and Z for one illuminant and observer, and their cache.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/weights/SpectralTable.h"

#include <memory>
#include <span>
#include <vector>

namespace Orvandel::Tintra::Internals {

// The step of a grid onto which weights can be folded; TintraException for any other grid.
int CheckMeasureGrid(const MeasureGrid& grid);

class Weightfactors {
public:
    Weightfactors() = default;

    // TintraException for an illumination or an observer without a table.
    explicit Weightfactors(const OVMeasureConditions& conditions);

    std::span<const float> GetWeights(int axis) const;  // TintraException beyond Z
    float GetWhitePoint(int axis) const;                // 0 beyond Z
    const Triple& GetWhitePoint() const { return whitePoint; }

    // X, Y and Z.
    Triple Weigh(const Spectrum& values) const;

    // The steps of the construction, in its order.
    void SetupMeasureGrid(const OVMeasureConditions& conditions);
    void SetObserver(ObserverType type);
    void BuildIlluminant(const OVMeasureConditions& conditions);
    void ComputeNormalisation();
    void ComputeWeights();
    void ComputeWhitePoint();

    void RoundWeights();             // to three decimals
    void ApplyBandpassCorrection();  // of Stearns and Stearns

private:
    FineSpectrum illuminant{};
    std::array<FineSpectrum, kAxisCount> observer{};
    float k = 0.0f;  // gives the perfect white Y = 100
    MeasureGrid grid;
    int gridStepNm = 0;
    bool emission = false;
    std::array<std::vector<float>, kAxisCount> weights;
    Triple whitePoint{};
};

// Keeps the last weights, which stay good for a whole chart.
class WeightfactorCache {
public:
    static WeightfactorCache& Instance();

    // The answer lasts until the next lookup. A failure leaves the cache as it was.
    const Weightfactors& Lookup(const OVMeasureConditions& wanted);

    // Of the last lookup; before the first, 0 and the default conditions.
    float GetWhitePoint(int axis) const { return weights ? weights->GetWhitePoint(axis) : 0.0f; }
    const Illumination& GetIllumination() const { return conditions.GetIllumination(); }
    ObserverType GetObserver() const { return conditions.GetObserver(); }

private:
    std::unique_ptr<const Weightfactors> weights;
    OVMeasureConditions conditions;  // keeps the user illuminant alive, so no other can take its address
};

}  // namespace Orvandel::Tintra::Internals
