// Loading the factory calibration, and making sure that it belongs to the spectrometer that is fitted.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"
#include "common/Text.h"
#include "lowlevel/calibration/FlashImage.h"

#include <algorithm>
#include <iomanip>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

std::span<const std::uint8_t> SerialBytes(const ChipId& chipId)
{
    // Leaves out the first and the last byte. The result is a view into the caller's id and must
    // not outlive it.
    return std::span(chipId).subspan(1, chipId.size() - 2);
}

}  // namespace

void CScanner::CheckChipIdAndLoadCalibration()
{
    // The order matters: the CRC stops a misread id before the load, and the comparison has to
    // wait for the load because the expected number is part of the loaded record.
    const ChipId chipId = GetChipId();
    CheckChipIdCrc(chipId);
    LoadCalibDataFromUp();
    CheckChipId(chipId);
}

void CScanner::LoadCalibDataFromUp()
{
    WrapFailure(ErrorCode::Command, "could not load calibdata from uP  \r\n",
                [&] { FlashImage(*this).LoadCalibData(GetCalibrationRecord()); });
}

void CScanner::LoadCalibDataFromFile(const std::string& fileName)
{
    WrapFailure(ErrorCode::Command, "load Calib data failed \r\n",
                [&] { FlashImage::LoadCalibDataFromFile(fileName, GetCalibrationRecord()); });
}

void CScanner::ProgamCalibDataToUp()
{
    WrapFailure(ErrorCode::Command, "ProgamCalibDataToUp failed  \r\n",
                [&] { FlashImage(*this).ProgamCalibDataToUp(GetCalibrationRecord()); });
}

void CScanner::CheckChipIdCrc(const ChipId& chipId)
{
    if (!IsChipIdCrcValid(chipId))
        FailWithRedLamp(ErrorCode::Calibration, "chipID: CRC error \r\n");
}

void CScanner::CheckChipId(const ChipId& chipId)
{
    // Repeated here because shortInit calls this without a CRC check of its own.
    CheckChipIdCrc(chipId);
    if (!std::ranges::equal(SerialBytes(chipId), GetCalibrationRecord().ChipNbr))
        FailWithRedLamp(ErrorCode::Calibration, "calibration data does not fit to the actual chipID \r\n");
}

std::string CScanner::GetChipIdText()
{
    const ChipId chipId = GetChipId();

    TextStream text;
    text << std::hex << std::uppercase << std::setfill('0');
    // The loop variable is an int because a stream would print a uint8_t as a character. The width
    // applies to one output only and is set again for each byte, so 10 appears as 0A.
    for (const int byte : SerialBytes(chipId))
        text << std::setw(2) << byte;
    // A bad CRC does not throw here, so the number can still be shown.
    if (!IsChipIdCrcValid(chipId))
        text << " invalid no.";
    return text.str();
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
