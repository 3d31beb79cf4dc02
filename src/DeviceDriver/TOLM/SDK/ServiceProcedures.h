// The procedures behind the service keys.
#pragma once

#include "chart/MarkLines.h"
#include "lowlevel/calibration/CalibrationRecord.h"

#include <string>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
class CScanner;
}

namespace Orvandel::DeviceDriver::TOLM::SDK {

// What one procedure leaves for the next.
struct ServiceResults {
    ServiceResults();  // all zero

    LowLevel::CalibrationRecord serviceCalibration;
    bool lineSensorLampOk = false;
    bool spectrometerLampOk = false;
    bool motorsOk = false;
    Chart::MarkLine barCorners;
};

// Each of these opens a connection of its own and calibrates nothing, so that it works on an instrument too
// broken to start.
bool ServiceProbe();
bool ServiceCheckIdentity();
std::string ServiceIdentityToken();
void ServiceLoadCalibration(ServiceResults& results);
void CheckLeds(ServiceResults& results);  // the UV lamp too, once the calibration has shown that there is one
void CheckMotors(ServiceResults& results);

// These scan the service sheet with the measurement control's device, and eject it after a failure. The first
// finds the start bar; the second goes on from there and compares the scales of the two axes.
void ServicePrescan(LowLevel::CScanner& device, ServiceResults& results);
void CheckPositions(LowLevel::CScanner& device, const ServiceResults& results);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
