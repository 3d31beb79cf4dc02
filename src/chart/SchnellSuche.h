// "Quick search": finds the start bar's edges and corners, and the position marks, to a whole pixel.
#pragma once

#include "chart/ChartZeile.h"
#include "chart/MarkTemplate.h"
#include "chart/PrescanZeile.h"
#include "common/ConfigurationData.h"

#include <array>
#include <optional>

namespace Orvandel::DeviceDriver::TOLM::Chart {

enum class EdgeType : int { BarStart = 0, BarEnd = 1 };

// Finding nothing is no failure: the caller tries again with other levels.
class SchnellSuche {
public:
    // The bar's first or last dark sample at each of the two centre diodes.
    using CoarseEdge = std::array<int, 2>;

    void Init(const ConfigurationData* store);

    // "Search edge coarsely". `sample` is where it starts, and is left where it stopped.
    std::optional<CoarseEdge> SucheKanteGrob(EdgeType type, const PrescanZeile* step, int& sample) const;

    // "Search edge top left" and "top right": the first sample and diode of the corner template that fits.
    std::optional<GridCell> SucheKanteObenLinks(const PrescanZeile* step, GridCell start) const;
    std::optional<GridCell> SucheKanteObenRechts(const PrescanZeile* step, GridCell start) const;

    void BuildMarkTemplate(MarkForm form, float samplingDistance);
    const MarkTemplate& GetMarkTemplate() const { return markTemplate; }

    // With the template's first row and column at `anchor`.
    bool MatchMarkTemplate(const ChartZeile* line, GridCell anchor);

    // Fills the line's record of that mark with the candidates between the two samples, and counts them.
    int QuickSearchForPositionMark(ChartZeile* line, int mark, int firstSample, int lastSample);

private:
    // Tells in the trace how near a failed search came.
    struct BestMatch {
        GridCell anchor;
        int blackHits = 0;
        int whiteHits = 0;
    };

    bool Matches(const ChartZeile& line, GridCell anchor);

    const ConfigurationData* options = nullptr;
    MarkTemplate markTemplate;
    BestMatch bestMatch;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
