// The settings of the sensors, the lamp and the sample timing.
#pragma once

#include <cstdint>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// The library measures with the first three; the instrument knows the others too.
enum class LightSource : int { Off, Normal, Uv, Third, Red, Green, Blue };

struct ScanSettings {
    float samplePeriod = 0;           // ms between two samples; computed when the settings are applied
    float sampleRate = 0;             // samples per second; computed likewise
    int scanParameter = 0;            // lengthens the sample period, in steps of 0.192 ms
    int dummySamples = 0;             // sent ahead of the data records of a scan, and thrown away
    bool uncorrectedSpectra = false;  // leaves out the white reference and the UV correction
    bool keepLightOn = false;         // between measurements
    LightSource lightSource = LightSource::Off;
    std::uint8_t normalLedCurrent = 0;
    std::uint8_t uvLedCurrent = 0;
    int lineSensorGain = 0;    // 0 to 31
    int lineSensorOffset = 0;  // -127 to 127
    int integrationTime = 0;   // of the line sensor, in steps of 0.016 ms
    bool strayLightCorrection = false;

    bool operator==(const ScanSettings&) const = default;
};

// What a device object starts with.
constexpr ScanSettings kDefaultScanSettings{.scanParameter = 16,
                                            .dummySamples = 5,
                                            .keepLightOn = true,
                                            .lightSource = LightSource::Normal,
                                            .integrationTime = 6,
                                            .strayLightCorrection = true};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
