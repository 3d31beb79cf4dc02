// Process-wide switches for work on the library itself. No export, option or environment variable reaches
// them, so the shipped library always runs with these values; only the tests change them.
#pragma once

#include "lowlevel/ScanModes.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

struct Switches {
    bool scanSimulation = false;        // recorded log files take the place of the instrument
    bool secondScanSimulation = false;  // the instrument is left alone, but nothing is replayed
    LowLevel::ScanDirection barcodeDirection = LowLevel::ScanDirection::Forward;
    bool line0Forward = true;  // the forward line of row 0 is copied from its reverse scan, and not scanned

    bool AnySimulation() const { return scanSimulation || secondScanSimulation; }
    bool BarcodeInReverse() const { return barcodeDirection == LowLevel::ScanDirection::Reverse; }
};

inline constinit Switches switches;

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
