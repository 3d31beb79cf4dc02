// The limits within which calibration data are believed. A value that is not a number is within none.
#include "lowlevel/calibration/CalibrationLimits.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "lowlevel/ScanRecord.h"
#include "lowlevel/calibration/FlashImage.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// The option code takes two bytes in the flash, so erased bytes read back as this value.
constexpr std::uint32_t kErasedOptionCode = 0xFFFF;
constexpr int kLowestBandPixel = 6;

constexpr const char* kMicrostepX = "calib data microstep X out of limit \r\n";
constexpr const char* kMicrostepY = "calib data microstep Y out of limit \r\n";

// Callers pass what must hold, so a comparison with a value that is not a number is false and
// throws. Rewritten as a test for the opposite, it would let such a value through.
void Require(bool holds, const char* text)
{
    if (!holds)
        throw TOLMException(ErrorCode::Inner, text);
}

void RequireField(bool holds, const char* name)
{
    if (!holds)
        throw TOLMException(ErrorCode::Inner, std::string("calib data out of limit: \r\n ") + name);
}

// Unlike IsWithin, this leaves out both bounds.
template <typename Number>
bool IsBetween(Number value, Number low, Number high)
{
    return value > low && value < high;
}

bool AllWithin(const Spectrum& values, float low, float high)
{
    return std::ranges::all_of(values, [=](float value) { return IsWithin(value, low, high); });
}

bool AllBetween(const Spectrum& values, float low, float high)
{
    return std::ranges::all_of(values, [=](float value) { return IsBetween(value, low, high); });
}

// A band uses the pixels first to first + count - 1. The strict upper bound keeps the last of them
// at or below kPixelCount - 2.
bool LieOnSensor(const BandPixels& firstPixels, int count)
{
    return std::ranges::all_of(
        firstPixels, [=](int first) { return first >= kLowestBandPixel && first < kPixelCount - count; });
}

// The rows are packed at a stride of `count`, not of kMaxCalCoeff: with 10 coefficients, band 1
// starts at element 10. The count must have been checked before, since it also sets where the walk
// ends.
bool RowsSumToOne(const BandMatrix& matrix, int count)
{
    for (auto row = matrix.begin(); row != matrix.begin() + kBandCount * count; row += count)
        if (!IsBetween(std::accumulate(row, row + count, 0.0f), 0.998f, 1.003f))
            return false;
    return true;
}

void CheckLinearity(const CalibrationRecord& record)
{
    // The highest value accepted is 65,535, which is also the most that the two bytes in the flash
    // can hold.
    RequireField(IsBetween(record.maxUsefulADCvalue, 10'000, 65'536), "maxUsefulADCvalue");
    // At 50,000 counts the two bounds keep the square term below 7,500 counts and the cubic term
    // below 3,750.
    RequireField(std::abs(static_cast<double>(record.linCorrQ)) < 3e-6, "linCorrQ");
    RequireField(std::abs(static_cast<double>(record.linCorrC)) < 3e-11, "linCorrC");
}

void CheckMechanics(const MotorParameters& motors, PositionMm spmOffset)
{
    Require(IsBetween(motors.microstepXMm, 0.065f, 0.095f), kMicrostepX);
    Require(IsBetween(spmOffset.x, 9.0f, 16.0f), "SPM offset X out of limit \r\n");
    Require(IsBetween(spmOffset.y, -3.0f, 3.0f), "SPM offset Y out of limit \r\n");
    Require(IsBetween(motors.microstepYMm, 0.02f, 0.04f), kMicrostepY);
    Require(std::abs(motors.hysteresisXMm) < 0.9f, kMicrostepX);
    Require(std::abs(motors.hysteresisYMm) < 0.2f, kMicrostepY);
}

void CheckPaperDetection(const PaperDetection& paper)
{
    for (std::size_t k = 0; k < paper.levels.size(); ++k) {
        Require(IsBetween(paper.levels[k], 0.03f, 3.0f), "calib data paperDet. level out of limit \r\n");
        // Diode numbers are stored as signed bytes, so an erased one arrives as -1 and fails here.
        Require(IsWithin(paper.diodes[k], 0, kDiodeCount - 1),
                "calib data paperDet. refpixel out of limit \r\n");
    }
}

void CheckRemission(const CalibrationRecord& record)
{
    CheckCoefficientCount(record);
    RequireField(LieOnSensor(record.FirstPix, record.NbrCalCoeff), "firstPix[ix]");
    RequireField(RowsSumToOne(record.CalMat, record.NbrCalCoeff), "checksum 10nm calMat");
    RequireField(AllWithin(record.WhiteRef, 0.3f, 1.001f), "whiteRef");
}

// Relies on CheckRemission having accepted NbrCalCoeff, which serves here as a length and a stride
// again.
void CheckEmission(const CalibrationRecord& record)
{
    RequireField(AllWithin(record.SpectralSensitivity, 100, 100'000), "sensitivity");
    RequireField(AllWithin(record.UvCorrectionFactor, 0, 3), "UV correction");
    Require(IsBetween<float>(record.UvLedPower[0], 1'000, 100'000), "UV-LED pwr out of limit \r\n");
    Require(IsBetween<float>(record.UvLedPower[1], 10'000, 3'500'000), "UV-LED ref pwr out of limit \r\n");
    // Zero has to stay legal: when the D50 bit is set without the wavelength bit, decoding skips
    // these factors and they keep the zeros of ClearCalibData.
    RequireField(!record.Has(OptionBit::D50Correction) || AllWithin(record.UvCorrD50, 0, 10),
                 "UV-D50 correction");
    // Narrower than the first check of the same field, so the text depends on the value: 50 fails
    // as "sensitivity", 500 only here.
    RequireField(AllBetween(record.SpectralSensitivity, 1'000, 20'000), "spectral sensitivity");
    Require(LieOnSensor(record.FirstPixEm, record.NbrCalCoeff),
            "first pix for emission calib data out of limit: \r\n");
    Require(RowsSumToOne(record.CalMatEm, record.NbrCalCoeff),
            "Emission calib data out of limit: \r\n checksum 10nm calMat");
}

}  // namespace

void CheckCoefficientCount(const CalibrationRecord& record)
{
    RequireField(IsWithin(record.NbrCalCoeff, kMinCalCoeff, kMaxCalCoeff), "nbr10nmCalCoeff");
}

void FlashImage::CheckCalibLimits(const CalibrationRecord& record)
{
    // Comes first because the option bits decide which checks follow, and an erased code would
    // have every bit set.
    Require(record.OptionCode != kErasedOptionCode, "undefined option code \r\n ");
    CheckLinearity(record);
    CheckMechanics(record.MotorParam, record.SpmOffset);
    CheckPaperDetection(record.PaperDet);
    CheckRemission(record);
    if (record.Has(OptionBit::UvLamp))
        CheckEmission(record);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
