// Chart recognition's own copy of a scanned sample, and the grid that the samples of a scan form.
#pragma once

#include "common/Spectrum.h"
#include "lowlevel/LineSensorGeometry.h"
#include "lowlevel/SampleRecord.h"
#include "lowlevel/calibration/CalibrationRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::Chart {

using LowLevel::kDiodeCount;
using LowLevel::kDiodePitchMm;
using LowLevel::PositionMm;

// The two diodes on either side of the sensor's centre.
constexpr std::array<int, 2> kCentreDiodes{kDiodeCount / 2 - 1, kDiodeCount / 2};

// How the pictures show a pixel.
enum class PixelFlag : std::uint8_t { None, AreaOfInterest, Red, Green, Yellow, White };

// "Measured value": one sample.
struct MessWert {
    Spectrum spectrum{};
    LowLevel::ColourTriple lab{};
    LowLevel::DiodeValues lineSensor{};
    PositionMm position{};
    std::array<PixelFlag, kDiodeCount> flags{};

    void Clear() { *this = {}; }
};

// In scan order.
using MessWerte = std::vector<MessWert>;

// A pixel of a scan's image: the sample counts along the scan, the diode across it.
struct GridCell {
    int sample = 0;
    int diode = 0;

    bool operator==(const GridCell&) const = default;
};

// A place on the same grid. Sample 3.5 lies half-way between samples 3 and 4.
struct GridPoint {
    float sample = 0;
    float diode = 0;
};

// A rectangle of pixels.
struct GridWindow {
    int startSample = 0;
    int sampleCount = 0;
    int startDiode = 0;
    int diodeCount = 0;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
