/*
 * Finds the start bar in a pre-scan in two ways. The coarse search follows the two centre diodes
 * until both have crossed the threshold; the corner searches slide a template of paper and ink
 * cells over the image and return the first anchor that fits. They judge values by the step's
 * current levels, change neither the step nor the search object, and report a miss as an empty
 * result, while bad arguments throw.
 */
#include "chart/SchnellSuche.h"

#include "chart/ArgumentChecks.h"
#include "common/Logger.h"
#include "common/Numeric.h"

#include <cstdlib>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

// The corner template covers 15 samples and 12 diodes: a block of ink, with paper beside it and beyond its
// end.
constexpr int kCornerSamples = 15;
constexpr int kCornerDiodes = 12;
constexpr int kLastCornerDiode = kDiodeCount - kCornerDiodes;
// Of the 13 * 8 = 104 cells in the block, up to ten may lie between the two levels.
constexpr int kFewestDarkInBlock = 94;

struct CornerTemplate {
    GridWindow sideColumn;
    GridWindow edgeRow;
    GridWindow barBlock;
    const char* sideName;
};

// Each window gives first sample, sample count, first diode and diode count. On the left the ink
// begins at sample 2, after a paper row at 0; on the right it fills samples 0 to 12 and the paper
// row is 14. In both, diode 11 is paper, and diodes 8 to 10 are judged only in the paper row.
constexpr CornerTemplate kTopLeft{{1, 14, 11, 1}, {0, 1, 0, 12}, {2, 13, 0, 8}, "links"};
constexpr CornerTemplate kTopRight{{0, 14, 11, 1}, {14, 1, 0, 12}, {0, 13, 0, 8}, "rechts"};

// Where the right corner is looked for, in samples.
constexpr int kAroundExpectedEnd = 25;
constexpr int kShortestBar = 10;
constexpr int kBeforeEndOfScan = 25;

// The anchor samples to try, in order; both ends belong to them.
struct SampleSweep {
    int first;
    int last;
    int step;
};

// Nothing may be dark, and all cells but one must be bright.
bool ShowsPaper(const PrescanZeile& step, GridCell anchor, const GridWindow& window)
{
    int bright = 0;
    for (int sample = 0; sample < window.sampleCount; ++sample) {
        for (int diode = 0; diode < window.diodeCount; ++diode) {
            const float value = step.Value(anchor.sample + window.startSample + sample,
                                           anchor.diode + window.startDiode + diode);
            if (step.currentLevels.IsDark(value))
                return false;
            bright += step.currentLevels.IsBright(value);
        }
    }
    return bright >= window.sampleCount * window.diodeCount - 1;
}

bool ShowsInk(const PrescanZeile& step, GridCell anchor, const GridWindow& window)
{
    int dark = 0;
    for (int diode = 0; diode < window.diodeCount; ++diode) {
        for (int sample = 0; sample < window.sampleCount; ++sample) {
            const float value = step.Value(anchor.sample + window.startSample + sample,
                                           anchor.diode + window.startDiode + diode);
            if (step.currentLevels.IsBright(value)) {
                // The zeroed count cannot recover: at most seven diodes of 13 cells follow, and 91
                // is short of 94. One bright cell therefore fails the block.
                dark = 0;
                break;
            }
            dark += step.currentLevels.IsDark(value);
        }
    }
    return dark >= kFewestDarkInBlock;
}

std::optional<GridCell> FindCorner(const PrescanZeile& step, const CornerTemplate& corner, int startDiode,
                                   SampleSweep sweep)
{
    // The start diode is a margin at both ends, and the highest diode is tried first. If it
    // exceeds half of kLastCornerDiode, no anchor is tried.
    for (int diode = kLastCornerDiode - startDiode; diode >= startDiode; --diode) {
        // The factor lets one condition serve both directions: going down from 265 to 215, the
        // product is 50 at first, 0 at 215 and -1 at 214, which ends the loop.
        for (int sample = sweep.first; (sweep.last - sample) * sweep.step >= 0; sample += sweep.step) {
            const GridCell anchor{sample, diode};
            if (ShowsPaper(step, anchor, corner.sideColumn) && ShowsPaper(step, anchor, corner.edgeRow) &&
                ShowsInk(step, anchor, corner.barBlock))
                return anchor;
        }
    }
    // This line of the trace has no line feed before it, and so continues the line before.
    Logger::Instance().Log(LogfileType::Trace, "SchnellSuche::SucheKanteObenLinks: Schablone rastet ",
                           corner.sideName, " oben nicht ein (Weisslevel=", step.currentLevels.white,
                           ", Schwarzlevel=", step.currentLevels.black, ") -> Level anpassen !");
    return std::nullopt;
}

// A start sample needs `reach` samples, itself included. Without a step it cannot be judged.
ArgumentChecks& ExpectStart(ArgumentChecks& checks, const PrescanZeile* step, int sample, int reach)
{
    return checks.Expect(step != nullptr, ErrorCode::MissingPrescanStep, "PrescanZeile* == NULL !")
        .Expect(step == nullptr || IsWithin(sample, 0, step->Length() - reach), ErrorCode::UnexpectedSample,
                "unexpected start sample (", sample, ")");
}

void CheckCornerArguments(const PrescanZeile* step, GridCell start)
{
    ArgumentChecks checks;
    ExpectStart(checks, step, start.sample, kCornerSamples)
        .Expect(IsWithin(start.diode, 0, kLastCornerDiode), ErrorCode::UnexpectedPixel,
                "unexpected start pixel (", start.diode, ")")
        .ThrowIfFailed();
}

}  // namespace

std::optional<SchnellSuche::CoarseEdge> SchnellSuche::SucheKanteGrob(EdgeType type, const PrescanZeile* step,
                                                                     int& sample) const
{
    ArgumentChecks checks;
    checks.Expect(type == EdgeType::BarStart || type == EdgeType::BarEnd, ErrorCode::UnexpectedMarkCount,
                  "unexpected number of searching marks (", type, ")");
    ExpectStart(checks, step, sample, 1).ThrowIfFailed();

    const float threshold = step->currentLevels.threshold;
    const auto isBeyondEdge = [&](int diode) {
        const float value = step->Value(sample, diode);
        return type == EdgeType::BarStart ? value < threshold : value > threshold;
    };

    // What the scan begins with has no edge before it.
    if (sample == 0)
        while (sample < step->Length() &&
               std::all_of(kCentreDiodes.begin(), kCentreDiodes.end(), isBeyondEdge))
            ++sample;

    // Zero means not found yet, so an edge is never reported at sample 0.
    CoarseEdge edge{};
    for (; sample < step->Length(); ++sample) {
        for (std::size_t i = 0; i < edge.size(); ++i)
            if (edge[i] == 0 && isBeyondEdge(kCentreDiodes[i]))
                edge[i] = type == EdgeType::BarStart ? sample : sample - 1;
        // Edges at 120 and 121 are accepted, 120 and 123 are not. Either way the sample stays
        // where the second diode crossed, so a caller can go on from there.
        if (edge[0] >= 1 && edge[1] >= 1)
            return std::abs(edge[0] - edge[1]) <= 1 ? std::optional(edge) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<GridCell> SchnellSuche::SucheKanteObenLinks(const PrescanZeile* step, GridCell start) const
{
    CheckCornerArguments(step, start);
    return FindCorner(*step, kTopLeft, start.diode, {start.sample, step->Length() - kCornerSamples - 1, 1});
}

std::optional<GridCell> SchnellSuche::SucheKanteObenRechts(const PrescanZeile* step, GridCell start) const
{
    CheckCornerArguments(step, start);

    // A chart that describes itself in its barcode has a bar of unknown length.
    int low = start.sample + kShortestBar;
    int high = step->Length() - kBeforeEndOfScan;
    if (options->GetChartType() != ChartType::BarcodeChartinfo) {
        // With the bar's start at 40, a length of 100 mm and 0.5 mm per sample, the end is
        // expected at 240 and looked for from 265 down to 215.
        const int expectedEnd =
            start.sample + Truncate(options->GetFloat(OptionId::LargeBarSizeX) / step->samplingDistance);
        low = expectedEnd - kAroundExpectedEnd;
        high = expectedEnd + kAroundExpectedEnd;
    }
    // Going down, the corner farthest along the scan wins at a given diode. The upper limit keeps
    // all 15 template samples inside the scan.
    return FindCorner(*step, kTopRight, start.diode,
                      {std::min(high, step->Length() - kCornerSamples), std::max(low, 0), -1});
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
