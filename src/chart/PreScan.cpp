/*
 * Finds the start bar in a scan that crosses it, working on the copy that CopyStep has put into a
 * step. SearchStartbalken derives levels from that copy and repeats SearchBarOnce with changed
 * levels until a dark run has the right width. SearchBarOnce pairs a start and an end from
 * SearchBarEdge and leaves both in the step. Init must come first, as the edge search uses the
 * search object it stores.
 */
#include "chart/PreScan.h"

#include "chart/ArgumentChecks.h"
#include "chart/FeinSuche.h"
#include "chart/LevelDetector.h"
#include "common/Logger.h"
#include "common/Numeric.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

// Sets both the widths that SearchBarOnce accepts and the shortest dark run that the level scan
// looks for. A nominal 6 mm allows 5 to 7.2 mm.
constexpr float kBarWidthFactor = 1.2f;

bool IsStep(int step)
{
    return IsWithin(step, 0, PreScan::kStepCount - 1);
}

}  // namespace

void PreScan::Init(const ConfigurationData* store, const SchnellSuche* search)
{
    // Both pointers are kept but not owned, so their objects must outlive the searches.
    options = store;
    quickSearch = search;
    for (PrescanZeile& step : steps)
        step.Reset();
}

void PreScan::Clear()
{
    for (PrescanZeile& step : steps)
        step.Clear();
}

PrescanZeile& PreScan::GetPrescanZeile(int step)
{
    Require(IsStep(step), ErrorCode::UnexpectedStep, "unexpected value of prescan step (", step, ")!\n");
    return steps[step];
}

PrescanZeile& PreScan::Step(int step)
{
    Require(IsStep(step), ErrorCode::UnexpectedStep, "unexpected value of step (", step, ")\n");
    return steps[step];
}

void PreScan::CopyStep(int step, const CScanner* scanner, SamplingCheck check)
{
    PrescanZeile& record = Step(step);
    record.Load(RequireScanner(scanner), ScanDirection::Forward, check);
    record.LogHistogram("PrSc");
}

std::optional<GridPoint> PreScan::SearchBarEdge(EdgeType type, int step, int& sample)
{
    const PrescanZeile& record = Step(step);
    const auto coarse = quickSearch->SucheKanteGrob(type, &record, sample);
    if (!coarse)
        return std::nullopt;

    // The coarse edge lies in the bar, so the paper is outwards from it.
    const auto outwards =
        type == EdgeType::BarStart ? SearchDirection::SampleNegative : SearchDirection::SamplePositive;
    // Refines the coarse edge at one centre diode. It uses the current threshold, so a retry with
    // new levels can shift the edge.
    const auto refine = [&](int i) {
        return FeinSuche::SucheUebergang(&record.samples, record.Length(), {(*coarse)[i], kCentreDiodes[i]},
                                         outwards, record.currentLevels.threshold);
    };
    const std::optional<float> first = refine(0);
    const std::optional<float> second = refine(1);
    if (!first || !second)
        return std::nullopt;
    // Both centre diodes have confirmed the edge, and their mean is its place at the sensor's
    // centre: 41.2 and 41.6 give 41.4.
    return GridPoint{(*first + *second) * 0.5f, LowLevel::kCentreDiode};
}

// One pass over the dark runs with the current levels. The run that fits is stored in the step.
bool PreScan::SearchBarOnce(int step, float nominalWidth)
{
    // Not checked here, because SearchStartbalken has already passed the index through Step.
    PrescanZeile& record = steps[step];
    // A search that has not moved on would only repeat itself.
    for (int sample = 0, previous = -1; sample < record.Length() && sample > previous;) {
        previous = sample;
        const std::optional<GridPoint> start = SearchBarEdge(EdgeType::BarStart, step, sample);
        // Goes on from where the start search stopped, so `sample` must not be set back in
        // between.
        const std::optional<GridPoint> end =
            start ? SearchBarEdge(EdgeType::BarEnd, step, sample) : std::nullopt;
        if (!end)
            continue;
        // Measured along the scan, so a slanted bar reads thicker than it is.
        const float width = (end->sample - start->sample) * record.samplingDistance;
        if (IsWithin(width, nominalWidth / kBarWidthFactor, nominalWidth * kBarWidthFactor)) {
            record.firstEdge.MoveTo(*start);
            record.secondEdge.MoveTo(*end);
            record.barWidth = width;
            return true;
        }
    }
    return false;
}

StartBar PreScan::SearchStartbalken(int step, const CScanner* scanner, float nominalWidth)
{
    const CScanner& device = RequireScanner(scanner);
    PrescanZeile& record = Step(step);
    const LevelDetector& detector = LevelDetector::GetInstance();
    Logger& logger = Logger::Instance();

    // For a nominal 6 mm at 0.7 mm per sample, this asks for a dark run of about 7.1 samples.
    record.SetLevels(
        detector.AnalyzeVerticalScan(record, nominalWidth / kBarWidthFactor / record.samplingDistance));
    logger.LogSearchLevels(LogfileType::Trace, record.currentLevels, "nach AnalyzeVerticalScan");

    for (int attempt = 1; !SearchBarOnce(step, nominalWidth); ++attempt) {
        Require(attempt < kLevelAttempts, ErrorCode::StartBarNotFound, "prescan step 1: bar not found");
        // Each retry starts from the base levels, so the changes do not pile up. Attempt 6 is the
        // last, since 7 fails the check above.
        record.currentLevels = detector.NextLevels(record.baseLevels, attempt, LevelSteps::Strong);
        logger.Log(LogfileType::Trace, "\nPreScan::SearchStartbalken: neuer Versuch mit neuem Level (",
                   record.currentLevels.threshold, ")");
    }

    Landmark& first = record.firstEdge;
    const Landmark& second = record.secondEdge;
    const GridPoint centre{(first.sample + second.sample) * 0.5f, (first.diode + second.diode) * 0.5f};
    record.currentLevels = detector.DetectBarLevels(record, centre);
    logger.LogSearchLevels(LogfileType::Trace, record.currentLevels, "nach SearchStartbalken");

    // The first edge gets the machine position of the bar's centre, while its sample and diode
    // remain those of the edge.
    first.machine = MachinePosition(device, centre);
    logger.Log(LogfileType::Trace, "\nPrSc 0\t---\t---\t---\t---\t", first.sample, '\t', first.diode, '\t',
               second.sample, '\t', second.diode, '\t', first.machine.x, '\t', first.machine.y,
               "\t---\t---\t\tBalkenbreite=\t", record.barWidth);
    return {first.machine, record.barWidth};
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
