// A copy of one memory area of the instrument, through which calibration data and firmware come and go.
#pragma once

#include "lowlevel/calibration/CalibrationRecord.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

class CScannerBase;

enum class FlashArea : int { Area0 = 0, Area1 = 1, Calibration = 2 };  // area 0 holds the firmware

// Lives for one load or one programming.
class FlashImage {
public:
    static constexpr int kSize = 32'768;
    static constexpr std::uint8_t kErased = 0xFF;

    // The image starts out erased.
    explicit FlashImage(CScannerBase& device);

    // Byte a stands for address a of the area.
    std::span<std::uint8_t, kSize> Bytes() { return image; }
    std::span<const std::uint8_t, kSize> Bytes() const { return image; }

    // Calibration data. A failed load leaves the record cleared, and filled as far as the decoding came.
    // Loading needs an open device; programming connects by itself.
    void LoadCalibData(CalibrationRecord& record);
    void ProgamCalibDataToUp(const CalibrationRecord& record);

    void DecodeCalibData(CalibrationRecord& record) const;
    void EncodeCalibData(const CalibrationRecord& record);
    static void CheckCalibLimits(const CalibrationRecord& record);
    void VerifyChecksum() const;
    void WriteChecksumHeader();

    // Calibration files.
    static void LoadCalibDataFromFile(const std::string& fileName, CalibrationRecord& record);
    void SaveCalibDataToFile(const std::string& fileName);
    void DownloadCalibDataToFlash(const std::string& fileName);

    // Motorola S-records. The loader is lenient and leaves alone the bytes that no record touches. The
    // download refuses a damaged file before it touches the instrument. With a stream, the name only goes
    // into the failure texts.
    void SRecordLoad(const std::string& fileName, FlashArea region);
    void SRecordLoad(std::istream& file, const std::string& fileName, FlashArea region);
    void FirmwareDownload(const std::string& fileName);
    void FirmwareDownload(std::istream& file, const std::string& fileName);

    // Transfers.
    void ReadCalibArea();
    void ReadAndVerifyCalibArea();
    void WriteArea(FlashArea area);
    void EnterBootMode();

    // The big-endian numbers of the image, by their offset.
    std::uint16_t GetU16(int offset) const;
    std::uint32_t GetU32(int offset) const;
    float GetFloat(int offset) const;
    void SetU16(int offset, std::uint16_t value);
    void SetU32(int offset, std::uint32_t value);
    void SetFloat(int offset, float value);

private:
    static constexpr int area0Memory = 4;
    static constexpr int area1Memory = 3;
    static constexpr int area01Start = 0;
    static constexpr int area01End = kSize;
    static constexpr int calibMemory = 2;
    static constexpr int calibStart = 0;
    static constexpr int calibEnd = 8'192;

    static bool IsErased(std::span<const std::uint8_t> bytes);

    void Program(const CalibrationRecord& record);
    void WriteUsedBlocks(int memory, int start, int end);

    CScannerBase& device;
    std::array<std::uint8_t, kSize> image;
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
