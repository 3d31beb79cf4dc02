// The choices that say which part of a measurement an operation works on, and how.
#pragma once

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

enum class ScanDirection : int { Forward = 0, Reverse = 1 };

// Which samples of the last measurement.
enum class ScanPart : int { Forward = 0, Reverse = 1, Both = 2, Static = 4 };

// Which samples become spectra, and under which lamp they were taken. A pair is a forward scan and the
// reverse scan after it.
enum class SpectraMode : int { Pair = 2, UvPair = 3, Static = 4, UvStatic = 5 };

// What a white or UV-lamp reference is for. The samples of a pair are interpolated in time between the
// references before and after it, which takes out the lamp's drift.
enum class CalibrationMode : int { BeforePair = 0, AfterPair = 1, Static = 4 };

// The head's two sensors look at different spots.
enum class Sensor { Line, Spectrometer };

constexpr ScanPart PartOf(ScanDirection direction)
{
    return static_cast<ScanPart>(direction);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
