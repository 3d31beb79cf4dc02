// What can be wrong with a sheet.
#pragma once

#include "virtual-instrument/sheets/Chart.h"

namespace VirtualInstrument {

// A round stain that covers whatever lies under it.
void Smudge(Sheet& sheet, Point centre, double diameterMm, Ink ink = NeutralInk(0.2));

// These leave bare paper. The chart's definition and its true values stay those of the sound chart.
void EraseMark(PrintedChart& chart, int row, Side side);
void EraseRow(PrintedChart& chart, int row);  // its patches and both marks

// A4, with nothing on it.
Sheet BlankSheet(Ink paper = PlainPaper());

}  // namespace VirtualInstrument
