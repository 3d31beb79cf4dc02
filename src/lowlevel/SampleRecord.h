// One scanned sample, after its raw counts have been turned into positions, reflectances and colour.
#pragma once

#include "common/Spectrum.h"
#include "lowlevel/ScanRecord.h"

#include <array>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

using DiodeValues = std::array<float, kDiodeCount>;
using PixelValues = std::array<float, kPixelCount>;
using ColourTriple = std::array<float, 3>;

struct SampleRecord {
    // The rows of `pixels`.
    static constexpr int kLinearRow = 0;       // counts above dark, linearised
    static constexpr int kNormalizedRow = 1;   // less the stray light, times the white factor
    static constexpr int kWhiteFactorRow = 2;  // the white factor itself

    // The rows of `spectra`. Only a pass under the UV lamp writes the two with fluorescence.
    static constexpr int kRemissionRow = 0;  // under the normal lamp, which has no UV
    static constexpr int kUvLampRow = 1;     // with the fluorescence that a 3,100 K lamp would excite
    static constexpr int kUvD50Row = 2;      // with the fluorescence that D50 would excite

    // Where the centre of the line sensor was, in mm.
    float posX = 0;
    float posY = 0;

    DiodeValues lineSensor{};  // 0 is dark, 1 is the white tile
    std::array<PixelValues, 3> pixels{};
    std::array<Spectrum, 3> spectra{};

    // Of the remission spectrum, for D50 and the 2 degree observer.
    ColourTriple xyz{};
    ColourTriple lab{};
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
