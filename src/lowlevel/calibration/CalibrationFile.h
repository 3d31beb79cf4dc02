// The calibration record as a text file with one section per field, for people to read and edit.
#pragma once

#include "lowlevel/calibration/CalibrationRecord.h"

#include <iosfwd>
#include <string>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// Fields that the file lacks keep their values, and reading ends quietly at the first value that does not
// parse: the caller's limit checks decide whether the record is usable.
void CalibFileRead(const std::string& fileName, CalibrationRecord& record);
void CalibFileRead(std::istream& file, CalibrationRecord& record);

void CalibFileWrite(const std::string& fileName, const CalibrationRecord& record);

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
