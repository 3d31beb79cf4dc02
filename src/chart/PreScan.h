// Locates a chart by its start bar: step 0 scans across the bar, and step 1 along it.
#pragma once

#include "chart/MarkLines.h"
#include "chart/PrescanZeile.h"
#include "chart/SchnellSuche.h"

#include <array>
#include <optional>

namespace Orvandel::DeviceDriver::TOLM::Chart {

struct StartBar {
    PositionMm centre;  // where the scan crossed its centre line
    float width = 0;    // its thickness, in mm
};

struct BarSkew {
    MarkLine corners;  // the two ends of its centre line
    float width = 0;   // its mean thickness, in mm
};

// Each search works on the step's copy of the scan and leaves its results and levels there. The device object
// must still hold that scan.
class PreScan {
public:
    static constexpr int kStepCount = 2;

    void Init(const ConfigurationData* store, const SchnellSuche* search);
    void Clear();

    PrescanZeile& GetPrescanZeile(int step);

    // Takes the device's last forward scan.
    void CopyStep(int step, const CScanner* scanner, SamplingCheck check);

    // `sample` is where the search starts, and is left where it stopped.
    std::optional<GridPoint> SearchBarEdge(EdgeType type, int step, int& sample);

    // "Search start bar": the first dark run that is as thick as `nominalWidth`, within a factor of 1.2.
    StartBar SearchStartbalken(int step, const CScanner* scanner, float nominalWidth);

    // "Detect the skew of the bar".
    BarSkew DetectSchraegeDesBalkens(int step, const CScanner* scanner);

private:
    PrescanZeile& Step(int step);
    bool SearchBarOnce(int step, float nominalWidth);

    const ConfigurationData* options = nullptr;
    const SchnellSuche* quickSearch = nullptr;
    std::array<PrescanZeile, kStepCount> steps;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
