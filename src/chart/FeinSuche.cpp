/*
 * Walks from a start cell along one axis of the sample and diode grid until the line-sensor value
 * passes the wanted level, then interpolates between the last two cells. The band search repeats
 * that walk from neighbouring starts and returns the mean of the positions. Refused arguments
 * throw, whereas a level that is not crossed gives an empty result.
 */
#include "chart/FeinSuche.h"

#include "chart/ArgumentChecks.h"
#include "chart/LevelTriple.h"
#include "common/Logger.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constexpr float kOnLevel = 0.001f;
constexpr int kMostLines = 299;
constexpr float kLargestSpread = 1.01f;

// The member pointer selects the coordinate that changes, so one loop serves all four directions.
struct Walk {
    int GridCell::*axis;
    int step;
    const char* name;
};

Walk WalkOf(SearchDirection direction)
{
    switch (direction) {
    case SearchDirection::SamplePositive:
        return {&GridCell::sample, 1, "sample positive"};
    case SearchDirection::SampleNegative:
        return {&GridCell::sample, -1, "sample negative"};
    case SearchDirection::PixelPositive:
        return {&GridCell::diode, 1, "pixel positive"};
    // None would end up here too, so it has to be refused before this call, as CheckArguments
    // does.
    default:
        return {&GridCell::diode, -1, "pixel negative"};
    }
}

// The single search reports the first check that fails, and the band search all of them.
void CheckArguments(ArgumentChecks checks, const MessWerte* samples, int sampleCount, GridCell start,
                    int lineCount, SearchDirection direction, float level)
{
    // A null pointer passes this test, which keeps it from being dereferenced and leaves it to the
    // check for missing samples.
    const bool hasSamples = samples == nullptr || sampleCount <= static_cast<int>(samples->size());
    checks.Expect(samples != nullptr, ErrorCode::MissingSamples, "nullpointer: pMessWerte !")
        .Expect(direction != SearchDirection::None, ErrorCode::UnexpectedSearchDirection,
                "unexpected searching direction")
        .Expect(sampleCount >= 1 && hasSamples, ErrorCode::UnexpectedSample, "unexpected number of samples (",
                sampleCount, ")")
        .Expect(start.sample >= 0 && start.sample < sampleCount, ErrorCode::UnexpectedSample,
                "unexpected start sample (", start.sample, ")")
        .Expect(IsWithin(start.diode, lineCount / 2, kDiodeCount - 1), ErrorCode::UnexpectedPixel,
                "unexpected start line array diode (", start.diode, ")")
        .Expect(IsWithin(lineCount, 1, kMostLines), ErrorCode::UnexpectedLineCount,
                "unexpected number of lines (", lineCount, ")")
        .Expect(level > 0 && level <= kHighestLevel, ErrorCode::UnexpectedTolerance,
                "unexpected value of tolerance (", level, ")")
        .ThrowIfFailed();
}

std::optional<float> FindCrossing(const MessWerte& samples, int sampleCount, GridCell start, const Walk& walk,
                                  float level)
{
    const auto valueAt = [&](int index) {
        GridCell cell = start;
        cell.*walk.axis = index;
        return samples[cell.sample].lineSensor[cell.diode];
    };
    const int first = start.*walk.axis;
    // A start within 0.001 of the level is itself the answer. Otherwise its side of the level
    // decides which way the values must cross.
    if (std::abs(valueAt(first) - level) < kOnLevel)
        return static_cast<float>(first);

    const bool startsBelow = valueAt(first) < level;
    const int size = walk.axis == &GridCell::sample ? sampleCount : kDiodeCount;
    for (int index = first + walk.step; index >= 0 && index < size; index += walk.step) {
        // The test is strict, so a value equal to the level does not end the walk. The two cells
        // used below therefore differ in value, and the division cannot be by zero.
        if (startsBelow ? valueAt(index) > level : valueAt(index) < level) {
            // Counting from the lower index makes both walking directions agree: with level 0.5,
            // 0.8 at index 10 and 0.3 at 11, either gives 10 + 0.3 / 0.5 = 10.6.
            const int low = std::min(index, index - walk.step);
            return static_cast<float>(low) + (level - valueAt(low)) / (valueAt(low + 1) - valueAt(low));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<float> FeinSuche::SucheUebergang(const MessWerte* samples, int sampleCount, GridCell start,
                                               SearchDirection direction, float level)
{
    CheckArguments(ArgumentChecks(ArgumentChecks::Report::First), samples, sampleCount, start, 1, direction,
                   level);

    const Walk walk = WalkOf(direction);
    const std::optional<float> crossing = FindCrossing(*samples, sampleCount, start, walk, level);
    // A sample value that is not a number can carry through the interpolation, and then counts as
    // no border.
    if (crossing && std::isfinite(*crossing))
        return crossing;
    Logger::Instance().Log(LogfileType::Trace, "\nFeinSuche::SucheUebergang: border not found (searchdir ",
                           walk.name, ", tolerance ", level, ")");
    return std::nullopt;
}

std::optional<float> FeinSuche::SucheUebergangBand(const MessWerte* samples, int sampleCount, GridCell start,
                                                   int lineCount, SearchDirection direction, float level,
                                                   Spread spread)
{
    CheckArguments(ArgumentChecks(), samples, sampleCount, start, lineCount, direction, level);
    if (!IsWithin(direction, SearchDirection::SamplePositive, SearchDirection::PixelNegative))
        return std::nullopt;

    float sum = 0;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (int line = 0; line < lineCount; ++line) {
        GridCell lineStart = start;
        // Four lines start at offsets -2 to 1, five at -2 to 2. A start pushed off the grid makes
        // the single search throw.
        lineStart.*WalkOf(direction).axis += line - lineCount / 2;
        const std::optional<float> position =
            SucheUebergang(samples, sampleCount, lineStart, direction, level);
        if (!position)
            return std::nullopt;
        sum += *position;
        lowest = std::min(lowest, *position);
        highest = std::max(highest, *position);
    }
    // Positions are compared in cells: 10.2 and 11.3 lie 1.1 apart and are refused, while 10.2 and
    // 11.1 pass as one edge.
    if (spread == Spread::Refuse && highest - lowest >= kLargestSpread)
        return std::nullopt;
    return sum / static_cast<float>(lineCount);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
