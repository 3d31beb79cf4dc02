// Reads a chart's barcode: its data, a "*", and the sum of the codes of all those characters in decimal.
#pragma once

#include "chart/LevelTriple.h"
#include "chart/ScanCopy.h"
#include "common/ConfigurationData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::Chart {

class BarcodeReader {
public:
    struct TwoCharacterCode {
        int value = 0;  // the two characters as a number in base 36
        int count = 0;  // at how many levels it was read
    };

    void Init(ConfigurationData* store);
    void SetLevels(const LevelTriple& levels) { baseLevels = currentLevels = levels; }
    void Reset();

    // Takes the line-sensor image of one direction of the device's last scan.
    void CollectSamples(const CScanner& scanner, ScanDirection direction);

    // The data, from the first level at which the check number agrees.
    std::string SearchBarcode();

    // For a code without a check number: the one read at the most levels, and at three at least. Every
    // reading is appended to `logText`.
    TwoCharacterCode DetectTwoCharacterCode(std::string& logText);

    // Stores the grid that the first eight characters describe, unchecked, and removes them from the text.
    void ApplyChartCode(std::string& text);

private:
    std::string Decode() const;

    ConfigurationData* options = nullptr;
    LevelTriple baseLevels;
    LevelTriple currentLevels;
    std::vector<std::uint8_t> image;  // a row of one byte per diode for each sample, from left to right
};

// The two upper-case hexadecimal digits at `position`. Other characters give other numbers.
int ParseHexPair(std::string_view text, std::size_t position);

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
