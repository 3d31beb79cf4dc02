// What tells one instrument from another: its firmware, its options, its tolerances and its defects.
#pragma once

#include "virtual-instrument/Sheet.h"

#include <array>
#include <cstdint>
#include <string>

namespace VirtualInstrument {

enum class Firmware {
    V00_03,  // no status lamp, no confirmation handshake, no sync words in its records
    V00_06,  // no sync words
    V01_02,
    V03_01,  // is sent the home search with a back-off distance
};

// The bits of the option word in the calibration data.
namespace Option {
constexpr std::uint16_t kUvLamp = 0x01;
constexpr std::uint16_t kWide = 0x02;
constexpr std::uint16_t kUvWavelength = 0x10;  // the later UV lamp, whose own peak is on the sensor
constexpr std::uint16_t kD50 = 0x20;
constexpr std::uint16_t kKwpaOff = 0x40;  // also selects the second flash layout
constexpr std::uint16_t kFullUv = kUvLamp | kUvWavelength | kD50;
}  // namespace Option

struct Defects {
    bool dirtyTile = false;
    bool deadLamp = false;
    bool deadUvLamp = false;
    bool wrongHomePosition = false;  // the home switch has slipped, so the search ends beside the tile
    bool failingHomeSearch = false;  // the home switch is dead; the motor works
    bool stuckMotor = false;         // the head stays where it is while the count runs on
    bool foreignChipId = false;      // a sound id, but not the one in the calibration data
    bool garbledChipId = false;      // its check byte is wrong
    bool damagedFlash = false;       // one bit of the calibration data has flipped
    double yScale = 1.0;             // motor millimetres per millimetre that the rollers really feed
};

struct Model {
    Firmware firmware = Firmware::V01_02;
    std::uint16_t options = Option::kFullUv | Option::kKwpaOff;

    std::string usbSerialNumber = "VI004711";  // empty: the device has no such descriptor
    std::int32_t serialNumber = 4711;
    std::int32_t whiteTileId = 815;
    std::string calibrationDate = "2403";  // YYMM
    std::array<std::uint8_t, 6> chipNumber = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    int coefficientsPerBand = 16;  // 10 to 16

    Point microstepMm = {0.925 / 12, 0.325 / 12};
    Point spectrometerOffsetMm = {11.84, 0.0};  // of the spot from the line sensor's centre

    double noise = 1.0;  // 1 is a sound instrument, 0 none at all
    std::uint64_t seed = 1;
    double lampStrength = 1.0;    // relative to the day of the factory calibration
    double uvLampStrength = 1.0;  // likewise
    // The relative change of either lamp per second since it was switched on. It ends at 10 %.
    double lampDriftPerSecond = -0.0002;

    bool keepsTranscript = true;  // off for long runs, where it would look like a leak

    Defects defects{};

    bool Has(std::uint16_t bits) const { return (options & bits) == bits; }
};

// The version as the identity line "TOLM Firmware v01.02" gives it.
std::string VersionText(Firmware firmware);

}  // namespace VirtualInstrument
