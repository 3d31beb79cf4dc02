/*
 * Writes positions of bars and marks as tab-separated text, with a layout that depends on the log
 * type. LogBarTable does most of the work: it turns two points into the ends of a line and picks
 * the columns for that type. Most entries start with their own line break, but trace and position
 * texts continue the row that is already open.
 */
#include "common/Logger.h"

#include "chart/ChartZeile.h"
#include "chart/MarkLines.h"

namespace Orvandel::DeviceDriver::TOLM {

using Chart::ChartZeile;
using Chart::MarkLine;
using LowLevel::PositionMm;
using LowLevel::ScanDirection;

namespace {

std::string EndsText(const MarkLine& ends)
{
    return Concat("\t\t", ends.leftX, '\t', ends.leftY, '\t', ends.rightX, '\t', ends.rightY);
}

// Goes on with the row that the last template match began.
std::string TraceText(const ChartZeile& line)
{
    std::string text;
    for (const Chart::MarkRecord& mark : line.marks)
        text += Concat('\t', mark.Chosen().startSample, '\t', mark.Chosen().startDiode);
    const auto& [first, second] = line.results;
    return text + Concat('\t', first.sample, '\t', second.sample, '\t', first.diode, '\t', second.diode);
}

}  // namespace

// A second position of zero or less counts as absent and leaves no column behind.
void Logger::LogPositionLine(LogfileType type, float position, float secondPosition)
{
    Log(type, "\t\t", position);
    if (secondPosition > 0)
        Log(type, "\t\t", secondPosition);
}

void Logger::LogSearchLevels(LogfileType type, const Chart::LevelTriple& levels, std::string_view label)
{
    Log(type, "\nSearchLevels\t", label, '\t', levels.black, '\t', levels.threshold, '\t', levels.white);
}

void Logger::LogBarTable(LogfileType type, const ChartZeile* line, const PositionMm& first,
                         const PositionMm& second, float barWidth)
{
    if (!IsEnabled(type))
        return;
    // Without a chart line there is no scan direction to ask for, so the points are taken as those
    // of a forward scan.
    const MarkLine ends = MarkLine::Through(first, second, line ? line->direction : ScanDirection::Forward);

    // Only here is the barWidth argument used; a chart line shows the width between its own ends
    // instead. The other log types write nothing without a line.
    if (line == nullptr) {
        if (type == LogfileType::Positions)
            Log(type, "\nBar", EndsText(ends), "\t\t", barWidth, "\t\t", ends.Slope());
    } else if (type == LogfileType::Positions) {
        Log(type, '\n', line->lineNumber, EndsText(ends), "\t\t", ends.Width(), "\t\t", ends.Slope());
    } else if (type == LogfileType::PosPixels) {
        Log(type, '\n', line->lineNumber, '\t');
        for (const Chart::Landmark& mark : line->results)
            Log(type, '\t', mark.sample, '\t', mark.diode);
    } else if (type == LogfileType::Trace) {
        Log(type, TraceText(*line), EndsText(ends));
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM
