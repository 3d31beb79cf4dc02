// The chart that the instrument's operator feeds when nobody has asked for another.
#pragma once

#include "virtual-instrument/Operator.h"
#include "virtual-instrument/sheets/Chart.h"

namespace VirtualInstrument {

// Describes itself in its barcode; on brightened paper.
PrintedChart DemoChart();

// The demo chart, fed slightly askew.
PlacedSheet DemoSheet();

}  // namespace VirtualInstrument
