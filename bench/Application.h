// What an application does to measure a chart with the UV cycle. A failed call is a std::runtime_error, so
// that a run which broke off never passes for a cheap one.
#pragma once

#include "virtual-instrument/Model.h"
#include "virtual-instrument/sheets/Chart.h"

#include <cstdint>
#include <string>

namespace Benchmarks {

// It keeps no transcript, which would look like a leak.
VirtualInstrument::Model WideUvInstrument();

// On brightened paper, so that the UV cycle has something to find.
VirtualInstrument::PrintedChart PrintUvChart(int rows, int columns);

void Check(std::int32_t returnCode);
void SetOption(const std::string& key, const std::string& value);
void ResetLibrary();

// Defines the chart, opens the instrument if need be, waits for the sheet and runs the pre-scan.
void PreScan(const VirtualInstrument::PrintedChart& chart);

// Measures all rows, and reads every patch under M0, M1 and M2.
void MeasureRows(const VirtualInstrument::PrintedChart& chart);

}  // namespace Benchmarks
