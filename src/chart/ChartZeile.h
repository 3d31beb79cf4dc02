// "Chart line": the scan of one row of patches, with its two position marks.
#pragma once

#include "chart/MarkRecord.h"
#include "chart/ScanCopy.h"

#include <array>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// Mark 0 is the one that the scan meets first: the left one forward, the right one in reverse.
constexpr int kMarksPerLine = 2;

// Line 1 exists even on a chart of one row: the pre-scan keeps its reverse scan of row 0 there.
constexpr bool IsChartLine(int line, int rowCount)
{
    return (line >= 0 && line < rowCount) || line == 1;
}

constexpr const char* kNoChartLineText = "pChartZeile* == NULL !";

// An extra line is one of the pre-scan. It may lie beyond the chart's rows, and no line comes before it.
enum class LineKind { Row, Extra };

struct ChartZeile : ScanCopy {
    static constexpr int kNoLine = -1;

    int lineNumber = kNoLine;
    int sampleOffset = 0;  // of its first sample among the device object's
    LineKind kind = LineKind::Row;
    ScanDirection direction = ScanDirection::Forward;
    std::array<MarkRecord, kMarksPerLine> marks{};
    std::array<Landmark, kMarksPerLine> results{};

    void Reset();  // keeps the samples
    void Clear();  // drops the scan, the candidates and the results
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
