// What a position mark looks like to the line sensor: cells that must be dark, and cells that must be bright.
#pragma once

#include "chart/MessWert.h"
#include "common/Options.h"

#include <vector>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// The printed marks: their length along the scan, and their widths across it.
constexpr float kMarkLengthMm = 5.0f;
constexpr float kRhombusWidthMm = 2.5f;
constexpr float kRectangleWidthMm = 3.0f;

constexpr bool IsMarkForm(MarkForm form)
{
    return form == MarkForm::Rhombus || form == MarkForm::Rectangle;
}

// The mark's length in samples. Fails for a sampling distance that no scan has, which would make it endless.
float MarkLengthInSamples(float samplingDistance);

// The cells on the mark's blurred outline are in neither list.
struct MarkTemplate {
    int rows = 0;     // samples
    int columns = 0;  // diodes
    std::vector<GridCell> markCells;
    std::vector<GridCell> backgroundCells;
    float samplingDistance = 0;  // for which the rhombus was built; 0 when it holds no rhombus

    void Clear() { *this = {}; }

    // A rhombus is kept while the sampling distance stays within 5 %. A failure changes nothing.
    void Fill(MarkForm form, float requestedDistance);
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
