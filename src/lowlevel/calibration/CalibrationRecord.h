// One instrument's factory calibration, as its flash and a calibration file hold it.
#pragma once

#include "common/Spectrum.h"

#include <array>
#include <cstdint>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// The bits of `OptionCode`.
enum class OptionBit : std::uint32_t {
    UvLamp = 0x01,
    Wide = 0x02,
    UvWavelength = 0x10,  // `UvLedLambda` is known, and the spectrometer sees the UV lamp's own peak
    D50Correction = 0x20,
    KwpaOff = 0x40,  // also selects the second layout of the flash
};

// How far the head can go along X.
constexpr float TravelXMm(bool wideInstrument)
{
    return wideInstrument ? 351.5f : 248.75f;
}

// How many neighbouring pixels are weighed into one band.
constexpr int kMinCalCoeff = 10;
constexpr int kMaxCalCoeff = 16;

constexpr int kPaperSectionCount = 3;

// The first of the pixels of each band.
using BandPixels = std::array<std::int32_t, kBandCount>;

// Packed: with n coefficients to a band, those of band b start at b * n.
using BandMatrix = std::array<float, kBandCount * kMaxCalCoeff>;

struct PositionMm {
    float x = 0;
    float y = 0;

    bool operator==(const PositionMm&) const = default;
};

struct MotorParameters {
    float microstepXMm = 0;
    float microstepYMm = 0;
    float hysteresisXMm = 0;
    float hysteresisYMm = 0;

    bool operator==(const MotorParameters&) const = default;
};

// Without paper the line sensor sees a dark, a bright and a dark section of the backing. Each has a limit
// line, given here by its start and its stop: start 1, stop 1, start 2, and so on.
struct PaperDetection {
    std::array<float, 2 * kPaperSectionCount> levels{};
    std::array<std::int32_t, 2 * kPaperSectionCount> diodes{};

    bool operator==(const PaperDetection&) const = default;
};

constexpr PositionMm kDefaultSpmOffset{11.84f, 0};
constexpr MotorParameters kDefaultMotorParam{0.925f / 12, 0.325f / 12, 0, 0};

// A new record holds placeholders that describe a plausible instrument.
struct CalibrationRecord {
    CalibrationRecord();

    // True when every one of the bits is set.
    template <typename... Bits>
    bool Has(Bits... bits) const
    {
        return (((OptionCode & static_cast<std::uint32_t>(OptionBit{bits})) != 0) && ...);
    }

    bool operator==(const CalibrationRecord&) const = default;

    std::int32_t SerialNbr = 0;
    std::int32_t WhiteTileID = 0;
    std::array<std::uint8_t, 6> ChipNbr{};  // the serial bytes of the spectrometer's chip id

    // From pixels to bands, under the normal lamp and (Em, for emission) under the UV lamp.
    std::int32_t NbrCalCoeff = kMaxCalCoeff;
    BandPixels FirstPix;
    BandPixels FirstPixEm;
    BandMatrix CalMat;
    BandMatrix CalMatEm;

    Spectrum WhiteRef;             // the reflectance of the white tile
    Spectrum SpectralSensitivity;  // counts/mWs/m2/nm/sr
    Spectrum UvCorrectionFactor;   // scales the fluorescence to that under a 3,100 K lamp
    Spectrum UvCorrD50;            // and to that under D50

    // The power that the fluorescence is divided by, and the counts per second of the lamp when it had it.
    std::array<float, 2> UvLedPower{10'000, 600'000};
    float UvLedLambda = 390;  // nm

    // A count x above dark stands for x + linCorrQ * x^2 + linCorrC * x^3, up to where saturation begins.
    std::int32_t maxUsefulADCvalue = 50'000;
    float linCorrQ = 0;
    float linCorrC = 0;

    PositionMm SpmOffset = kDefaultSpmOffset;  // from the line sensor to the spectrometer's spot
    MotorParameters MotorParam = kDefaultMotorParam;

    // Neither text has a terminator. The date is YYMM.
    std::array<char, 4> BornOnDate;
    std::array<char, 8> SensorType;

    PaperDetection PaperDet;
    std::uint32_t OptionCode = 0;
};

// What a load starts from: zeros and blanks, but the usual spectrometer offset.
void ClearCalibData(CalibrationRecord& record);

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
