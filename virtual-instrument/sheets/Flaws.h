// What can be wrong with a sheet.
#pragma once

#include "virtual-instrument/sheets/Chart.h"

namespace VirtualInstrument {

// None changes the chart's definition, and each keeps its true inks true.

// A round stain that covers whatever lies under it. A patch that lies wholly under it takes the stain's ink,
// and one that it covers in part is left without one ink.
void Smudge(PrintedChart& chart, Point centre, double diameterMm, Ink ink = NeutralInk(0.2));

// These leave bare paper, and a patch that they erase takes the paper's ink.
void EraseMark(PrintedChart& chart, int row, Side side);
void EraseRow(PrintedChart& chart, int row);  // its patches and both marks

// A4, with nothing on it.
Sheet BlankSheet(Ink paper = PlainPaper());

}  // namespace VirtualInstrument
