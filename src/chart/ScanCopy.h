// What a pre-scan step and a chart line have in common: a copy of one scan, and the levels to search it with.
#pragma once

#include "chart/LevelTriple.h"
#include "chart/MessWert.h"
#include "lowlevel/ScanModes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
class CScanner;
}

namespace Orvandel::DeviceDriver::TOLM::Chart {

using LowLevel::CScanner;
using LowLevel::ScanDirection;

// Every direction but forward counts as reverse.
constexpr ScanDirection ForwardOrReverse(ScanDirection direction)
{
    return direction == ScanDirection::Forward ? direction : ScanDirection::Reverse;
}

// A recorded scan is replayed without the check.
enum class SamplingCheck { Run, Skip };

// Something that a search has found: where it lies in the image, and where in the machine.
struct Landmark : GridPoint {
    PositionMm machine{};

    void MoveTo(GridPoint point) { static_cast<GridPoint&>(*this) = point; }
};

// What the scan header says about one direction. Distances are in mm.
struct ScanFields {
    int sampleCount = 0;
    double calibrationTime = 0;
    PositionMm start{};
    PositionMm end{};
    float rampDistance = 0;
    float samplingDistance = 0;
};

struct ScanCopy : ScanFields {
    static constexpr int kHistogramBins = 20;

    LevelTriple currentLevels;  // of the attempt in progress
    LevelTriple baseLevels;     // from which the retries are scaled
    MessWerte samples;
    std::array<int, kHistogramBins> histogram{};  // in tenths, over every scan loaded since the last reset

    void SetLevels(const LevelTriple& levels) { currentLevels = baseLevels = levels; }
    const LevelTriple& GetLevels() const { return currentLevels; }

    // How many samples a search may read. It is the sample count, unless the samples are not there.
    int Length() const { return std::clamp(sampleCount, 0, static_cast<int>(samples.size())); }
    float Value(int sample, int diode) const { return samples[sample].lineSensor[diode]; }

    void ClearScanFields() { static_cast<ScanFields&>(*this) = {}; }

    // Takes one direction of the device's last scan, without its spectra.
    void Load(const CScanner& scanner, ScanDirection direction, SamplingCheck check);
    void LogHistogram(std::string_view title) const;

protected:
    void ResetAllButSamples();
};

void CheckScanSampling(const ScanFields& scan);

// The device object, or MissingScanner.
const CScanner& RequireScanner(const CScanner* scanner);

// Of a point of the line sensor's image, whose samples begin at the device's record `sampleOffset`.
PositionMm MachinePosition(const CScanner& scanner, GridPoint point, int sampleOffset = 0);

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
