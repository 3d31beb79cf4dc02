/*
 * Computes a mark's centre from the dark pixels of its area. ExtractAreaOfInterest turns the
 * line's values into darkness, and EvaluateCentroid takes the centroid of what exceeds a
 * threshold. SucheSchwerpunkt joins the two directly; SucheImHoughRaum puts a vote between them
 * that strengthens pixels which many mark positions could cover. The extraction must run first,
 * since it sets the area's level, from which both derive the darkness threshold.
 */
#include "chart/SchwerpunktSuche.h"

#include "chart/ArgumentChecks.h"
#include "chart/MarkRhombus.h"
#include "chart/MarkTemplate.h"
#include "common/Logger.h"
#include "common/Numeric.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

// A glint must not make the paper around it look dark.
constexpr float kBrightestLevel = 1.2f;
constexpr float kBelowBrightestLevel = 0.001f;

constexpr float kSmallestWeight = 0.001f;
// A pixel of darkness 0.5 needs 21 covering marks, since 20 give just 10 and the comparison is
// strict.
constexpr float kFewestVotes = 10.0f;

void CheckArguments(const ChartZeile* line, const AreaOfInterest* area)
{
    Require(line != nullptr, ErrorCode::MissingChartLine, kNoChartLineText);
    Require(area != nullptr, ErrorCode::MissingAreaOfInterest, "pAreaOfInterest* == NULL !");
}

// One way through a buffer: how many values there are, and how far apart they lie.
struct Axis {
    int count;
    int stride;
};

// Each line along `along` that has values above the threshold counts once, whatever their weight.
float MeanCentroid(std::span<const float> values, Axis across, Axis along, float threshold)
{
    float sumOfCentroids = 0;
    int centroidCount = 0;
    for (int line = 0; line < across.count; ++line) {
        float weight = 0;
        float moment = 0;
        for (int i = 0; i < along.count; ++i) {
            const float value = values[line * across.stride + i * along.stride];
            if (value > threshold) {
                weight += value;
                // Positions count from 1, so a result of 0 is left to mean that nothing of weight
                // was found. Values 0, 2, 2, 0 with a threshold of 1 give (2 * 2 + 3 * 2) / 4 =
                // 2.5.
                moment += static_cast<float>(i + 1) * value;
            }
        }
        if (std::abs(weight) > kSmallestWeight) {
            sumOfCentroids += moment / weight;
            ++centroidCount;
        }
    }
    return centroidCount > 0 ? sumOfCentroids / static_cast<float>(centroidCount) : 0;
}

// The cells of a mark, counted from its centre.
std::vector<GridCell> KernelOf(MarkForm form, float samplingDistance)
{
    Require(IsMarkForm(form), ErrorCode::MarkForm, "unexpected shape of mark");
    const bool isRhombus = form == MarkForm::Rhombus;
    const float length = MarkLengthInSamples(samplingDistance);
    const float width = (isRhombus ? kRhombusWidthMm : kRectangleWidthMm) / kDiodePitchMm;
    // A rhombus is rounded, a rectangle taken smaller: a length of 7.6 samples gives 8 rows or 6.
    const int rows = Truncate(isRhombus ? length + 0.5f : length - 1.0f);
    const int columns = Truncate(isRhombus ? width + 0.5f : width - 1.0f);

    const GridCell centre{rows / 2, columns / 2};

    MarkRhombus rhombus;
    rhombus.Init(static_cast<float>(centre.diode), static_cast<float>(centre.sample), width - 1.0f,
                 length - 1.0f);

    std::vector<GridCell> cells;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (!isRhombus || rhombus.Contains(static_cast<float>(column), static_cast<float>(row)))
                cells.push_back({row - centre.sample, column - centre.diode});
    return cells;
}

// A dark pixel votes for itself once for every kernel, centred inside the area, that covers it.
std::vector<float> Vote(const AreaOfInterest& area, std::span<const float> darkness, float threshold,
                        std::span<const GridCell> kernel)
{
    std::vector<float> votes(darkness.size());
    for (int sample = 0; sample < area.sampleCount; ++sample) {
        for (int diode = 0; diode < area.diodeCount; ++diode) {
            const int index = sample * area.diodeCount + diode;
            if (!(darkness[index] > threshold))
                continue;
            // The kernel's centre would lie at the pixel minus the cell's offset. With a 3 by 3
            // kernel, a pixel in the area's corner has 4 such centres inside and an inner one has
            // 9, so a darkness of 0.5 becomes 2 or 4.5.
            for (const GridCell& cell : kernel)
                if (IsWithin(sample - cell.sample, 0, area.sampleCount - 1) &&
                    IsWithin(diode - cell.diode, 0, area.diodeCount - 1))
                    votes[index] += darkness[index];
        }
    }
    return votes;
}

}  // namespace

std::vector<float> SchwerpunktSuche::ExtractAreaOfInterest(ChartZeile* line, AreaOfInterest* area)
{
    CheckArguments(line, area);

    std::vector<float> values;
    float brightest = 0;
    for (int sample = 0; sample < area->sampleCount; ++sample) {
        MessWert& record = line->samples.at(area->startSample + sample);
        for (int diode = area->startDiode; diode < area->startDiode + area->diodeCount; ++diode) {
            values.push_back(record.lineSensor.at(diode));
            brightest = std::max(brightest, values.back());
            record.flags[diode] = PixelFlag::AreaOfInterest;
        }
    }

    const bool isCapped = brightest >= kBrightestLevel;
    area->level = isCapped ? kBrightestLevel : brightest;
    // With a brightest value of 0.9, a pixel of 0.2 gets darkness 0.7. With a glint of 3.0 the
    // level is held at 1.2: paper of 0.9 then gets 0.3, and the glint 0 instead of -1.8.
    for (float& value : values)
        value = isCapped && value > kBrightestLevel - kBelowBrightestLevel ? 0 : area->level - value;
    return values;
}

GridPoint SchwerpunktSuche::EvaluateCentroid(const AreaOfInterest& area, std::span<float> values,
                                             float threshold)
{
    // An empty area has no rows to blank, and first() and last() need at least diodeCount values.
    if (values.empty())
        return {};
    // The first and the last row may already touch a patch.
    std::ranges::fill(values.first(area.diodeCount), 0.0f);
    std::ranges::fill(values.last(area.diodeCount), 0.0f);

    // One row of diodes follows another, so stepping along the samples takes a stride of
    // diodeCount. Areas of one or two samples are all zero by now and yield 0, 0.
    const Axis samples{area.sampleCount, area.diodeCount};
    const Axis diodes{area.diodeCount, 1};
    return {MeanCentroid(values, diodes, samples, threshold),
            MeanCentroid(values, samples, diodes, threshold)};
}

GridPoint SchwerpunktSuche::SucheSchwerpunkt(ChartZeile* line, AreaOfInterest* area)
{
    std::vector<float> darkness = ExtractAreaOfInterest(line, area);
    Logger::Instance().LogSamplePixelTable(LogfileType::AreaOfInt, *area, darkness, "SucheSchwerpunkt");
    // A darkness above this difference is a value below the line's threshold: with a level of 0.9
    // and a threshold of 0.5, a pixel of 0.2 has darkness 0.7, exceeds 0.4 and counts.
    return EvaluateCentroid(*area, darkness, area->level - line->currentLevels.threshold);
}

GridPoint SchwerpunktSuche::SucheImHoughRaum(ChartZeile* line, AreaOfInterest* area, MarkForm form)
{
    // Checked here already, because KernelOf needs the line's sampling distance before the
    // extraction makes the same check.
    CheckArguments(line, area);
    const std::vector<GridCell> kernel = KernelOf(form, line->samplingDistance);
    const std::vector<float> darkness = ExtractAreaOfInterest(line, area);
    std::vector<float> votes = Vote(*area, darkness, area->level - line->currentLevels.threshold, kernel);
    Logger::Instance().LogSamplePixelTable(LogfileType::AreaOfInt, *area, votes, "SucheImHoughRaum");
    return EvaluateCentroid(*area, votes, kFewestVotes);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
