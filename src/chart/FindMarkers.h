// Keeps the scanned chart lines, and finds the two position marks of each.
#pragma once

#include "chart/ChartZeile.h"
#include "chart/MarkLines.h"
#include "chart/SchnellSuche.h"
#include "chart/VertRefPos.h"

#include <vector>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// A line is loaded, given its levels and searched while the device object still holds its scan.
class FindMarkers {
public:
    void Init(const ConfigurationData* store, SchnellSuche* search);

    // There are at least two. The records that exist stay as they are.
    void SetNumberOfLines(int count);
    void RemoveAllLines() { lines.clear(); }

    ChartZeile& GetChartZeile(int line);

    // The line two before it gives up its samples, and keeps its marks.
    void LoadChartLine(int line, const CScanner* scanner, ScanDirection direction, LineKind kind,
                       SamplingCheck check);

    // Writes the half of `found` that belongs to the line's direction; it is all zero after a failure.
    void SearchPositionMarks(int line, SearchMode mode, const CScanner* scanner, MarkLines& found,
                             const MarkPrediction& prediction);

    // The steps of one attempt: the candidates of a mark, and the two ways to choose among them.
    bool SearchNextPositionMark(int line, SearchMode mode, const CScanner& scanner, int mark,
                                float predictedX);
    bool CheckMarkCentroids(const CScanner& scanner, int line, const MarkPrediction& prediction);
    bool CheckMarkDistances(const CScanner& scanner, int line, const MarkPrediction& prediction, int attempt);

    float GetMarkPositionY(const CScanner& scanner, int line, int mark, int candidate);
    LowLevel::PositionMm GetMarkPosition(const CScanner& scanner, int line, int mark, int candidate);

private:
    bool HasRecord(int line) const { return line >= 0 && line < static_cast<int>(lines.size()); }
    ChartZeile& Record(int line);
    bool SearchMarksOnce(int line, SearchMode mode, const CScanner& scanner, const MarkPrediction& prediction,
                         int attempt);

    const ConfigurationData* options = nullptr;
    SchnellSuche* quickSearch = nullptr;
    std::vector<ChartZeile> lines;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
