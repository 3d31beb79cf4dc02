/*
 * Gives a calibration record its two starting states. The constructor fills in placeholders, and
 * ClearCalibData builds on them, then zeroes or blanks most fields before a load. The cleared
 * coefficient count, microsteps and saturation limit lie outside the accepted limits, so a load
 * that never fills them is refused.
 */
#include "lowlevel/calibration/CalibrationRecord.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr int kDefaultFirstPixel = 115;
constexpr int kDefaultPixelsPerBand = 3;
constexpr float kDefaultTileReflectance = 0.9f;

}  // namespace

CalibrationRecord::CalibrationRecord()
{
    // Pixels fall as bands rise: band 0 starts at 115, band 1 at 112.
    for (int band = 0; band < kBandCount; ++band)
        FirstPix[band] = kDefaultFirstPixel - kDefaultPixelsPerBand * band;
    FirstPixEm = FirstPix;
    // Sixteen weights of 0.0625 make each row sum to one.
    CalMat.fill(1.0f / kMaxCalCoeff);
    CalMatEm = CalMat;

    WhiteRef.fill(kDefaultTileReflectance);
    SpectralSensitivity.fill(1);
    UvCorrectionFactor.fill(1);
    UvCorrD50.fill(1);

    BornOnDate.fill('-');
    SensorType.fill('-');
}

void ClearCalibData(CalibrationRecord& record)
{
    record = {};  // which already gives the identity, the linearity, the offset and the options their values
    record.NbrCalCoeff = 0;
    record.FirstPix = record.FirstPixEm = {};
    record.CalMat = record.CalMatEm = {};
    record.WhiteRef = record.SpectralSensitivity = record.UvCorrectionFactor = record.UvCorrD50 = {};
    record.UvLedPower = {};
    record.UvLedLambda = 0;
    record.maxUsefulADCvalue = 0;
    record.MotorParam = {};
    record.BornOnDate.fill(' ');
    record.SensorType.fill(' ');
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
