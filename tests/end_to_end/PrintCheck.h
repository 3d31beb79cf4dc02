// Compares what the library hands out with what is printed on the sheet.
#pragma once

#include "support/library/Library.h"
#include "virtual-instrument/sheets/Chart.h"
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"

#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// The spectrum that a patch of this ink should have.
using Truth = std::function<VirtualInstrument::Bands(const VirtualInstrument::Ink&)>;

// CIEDE2000 between two spectra under M2.
double DeltaE(const VirtualInstrument::Bands& first, const VirtualInstrument::Bands& second);

struct Deviation {
    double meanDeltaE = 0;  // CIEDE2000
    double worstDeltaE = 0;
};

// Over all patches that have one ink. A patch that cannot be read, or a row too many, fails the test.
Deviation DeviationFromPrint(const VirtualInstrument::PrintedChart& chart, const std::string& condition,
                             const Truth& truth);

// What the library returns of a chart, however many rows and patches: how many rows, whether any of them or
// of their patches lies beyond the print, and how far the worst patch with one ink is off its print. Patches
// defined beyond a printed row's last, on the bare paper before its right mark, may be taken for the paper's.
struct WhatReads {
    int rows = 0;
    bool beyondPrint = false;
    double worstDeltaE = 0;  // CIEDE2000
};
enum class ColumnsBeyond { AreWrong, AreThePapers };
WhatReads CompareWhatReads(const VirtualInstrument::PrintedChart& chart, const Truth& truth,
                           ColumnsBeyond beyond = ColumnsBeyond::AreWrong);

// Every patch is right and in its place, without UV or under all three conditions. An instrument that applies
// the KWPA correction is held to the corrected spectrum.
testing::AssertionResult MatchesPrint(const VirtualInstrument::PrintedChart& chart,
                                      const Truth& truth = VirtualInstrument::TrueSpectrum);
testing::AssertionResult MatchesPrintWithUv(const VirtualInstrument::PrintedChart& chart,
                                            const VirtualInstrument::Model& model = {});

constexpr double kHomeToSheetEdgeMm =
    9.0;  // where the sheet's left edge lies, seen by the line sensor's centre
constexpr double kSpotRadiusMm = 1.75;

// Where the spot lay on the sheet when the library reports this position: along the scan from the home, and
// across it the feed's count with the spot's offset.
VirtualInstrument::Point SpotOnSheet(const float position[VORA_POSITION_SIZE],
                                     const VirtualInstrument::Placement& placement,
                                     const VirtualInstrument::Model& model);

// Rows 0 and 1 are the patches, without positions; each bar's samples that lie on the sheet lie on the bar
// and show its gray where they are said to lie, and there is no row beyond the bars. Gives how far each bar's
// samples came off its centre line at most, in mm.
std::vector<double> ExpectAsPrinted(const VirtualInstrument::EdgeToEdgeChart& print,
                                    const VirtualInstrument::Placement& placement,
                                    const VirtualInstrument::Model& model, const Truth& truth);

// The return code of reading the first patch of a row.
std::int32_t TryToRead(int row, const std::string& condition = "M2");

// The demo sheet's definition as the README gives it, for chart types 0 and 40, without the type.
VirtualInstrument::Definition PublishedDemoDefinition();

// The spectrum after the KWPA correction.
VirtualInstrument::Bands WithKwpa(const VirtualInstrument::Bands& spectrum);

}  // namespace TestSupport
