// How far the position marks lie off the line sensor's centre while the spectrometer follows the patches.
#pragma once

namespace Orvandel::DeviceDriver::TOLM::Chart {

// One per process. Any measurement control may free it, so ask for it anew at each use.
struct MarkOffsetSetting {
    static MarkOffsetSetting& GetInstance();
    static void FreeInstance();

    bool ignoredBySearch = false;  // during the pre-scan, which steers the line sensor itself
    float offsetMm = 0;

    void Reset() { *this = {}; }

    // By how many diodes the marks move towards diode 0.
    int OffsetInDiodes() const;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
