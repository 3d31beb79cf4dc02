// What docs/charts.md and the README promise to read, for the sweeps that draw their charts from it.
#pragma once

#include "virtual-instrument/Model.h"
#include "virtual-instrument/sheets/Inks.h"

#include <cstdint>

namespace TestSupport {

// Of each block of a sweep: so that the whole sweep reads at least 99 % of its charts.
constexpr double kShareThatMustRead = 0.99;

constexpr double kSmallestPatchMm = 4.9;
constexpr double kLargestPatchMm = 24.0;
constexpr double kPatchStepMm = 0.1;
constexpr double kShortestMarkDistanceMm = 25.0;
constexpr double kMarkToPatchesMm = 7.5;
// The definition's windows: the marks lie at most this far apart.
constexpr double kNarrowMarkDistanceMm = 213.0;
constexpr double kWideMarkDistanceMm = 313.0;
constexpr double kSkewLimit = 0.05;
constexpr double kNarrowPatchSkewLimit = 0.025;  // once the patches are this narrow
constexpr double kNarrowPatchMm = 6.001;
// The library measures the skew to a few ten-thousandths; a chart this close to its limit counts either way,
// and the sweeps keep off it.
constexpr double kSkewUncertainty = 0.0005;
constexpr double kFeedScaleSpread = 0.02;
constexpr double kLargestNoise = 2.0;  // twice a sound instrument's

// Each with its KWPA correction on or off.
constexpr std::uint16_t kOptionWords[] = {
    VirtualInstrument::Option::kFullUv,
    VirtualInstrument::Option::kUvLamp | VirtualInstrument::Option::kUvWavelength,
    VirtualInstrument::Option::kUvLamp | VirtualInstrument::Option::kD50, VirtualInstrument::Option::kUvLamp,
    0};
constexpr VirtualInstrument::Firmware kFirmwares[] = {
    VirtualInstrument::Firmware::V00_03, VirtualInstrument::Firmware::V00_06,
    VirtualInstrument::Firmware::V01_02, VirtualInstrument::Firmware::V03_01};

struct Paper {
    const char* name;
    VirtualInstrument::Ink (*ink)();
};
// Only light ones.
constexpr Paper kPapers[] = {{"PlainPaper", VirtualInstrument::PlainPaper},
                             {"BrightenedPaper", VirtualInstrument::BrightenedPaper},
                             {"TintedPaper", VirtualInstrument::TintedPaper}};

}  // namespace TestSupport
