/*
 * Returns a chart line to its empty state; Clear does not itself touch the line number, sample
 * offset, kind or direction, which Reset does.
 */
#include "chart/ChartZeile.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

void ChartZeile::Reset()
{
    ResetAllButSamples();
    lineNumber = kNoLine;
    sampleOffset = 0;
    kind = LineKind::Row;
    direction = ScanDirection::Forward;
    marks = {};
    results = {};
}

void ChartZeile::Clear()
{
    ClearScanFields();
    samples.clear();
    for (MarkRecord& mark : marks)
        mark.Reset();
    results = {};
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
