// Moving the image to and from the instrument, and the checksum that guards the calibration area.
#include "lowlevel/calibration/FlashImage.h"

#include "common/ByteOrder.h"
#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "lowlevel/CScannerBase.h"
#include "lowlevel/calibration/CalibrationFile.h"

#include <algorithm>
#include <numeric>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// Divides both area sizes evenly, into 64 blocks for calibration and 256 for the others, so no
// block runs past the end of its area.
constexpr int kBlockSize = 128;

// The header names the first and the last byte that its sum covers.
constexpr int kFirstSummedOffset = 0;
constexpr int kLastSummedOffset = 4;
constexpr int kChecksumOffset = 8;
// The first field of the layout also starts at 16. Bytes 12 to 15 are neither set by
// WriteChecksumHeader nor covered by its sum.
constexpr int kHeaderSize = 16;

// `last` is included, hence the + 1, and must lie inside `bytes`. Even the whole image adds up to
// at most 32,768 * 255 = 8,355,840, so the sum cannot overflow.
std::uint32_t SumOf(std::span<const std::uint8_t> bytes, std::uint32_t first, std::uint32_t last)
{
    return std::accumulate(bytes.begin() + first, bytes.begin() + last + 1, std::uint32_t{0});
}

// The accessors below all pass through here, because a span does not promise to check its own
// bounds. For four bytes the last valid offset is 32,764.
template <int Size, typename Byte>
std::span<Byte, Size> Field(std::span<Byte, FlashImage::kSize> bytes, int offset)
{
    if (!IsWithin(offset, 0, FlashImage::kSize - Size))
        throw TOLMException(ErrorCode::Inner, "offset outside the flash image");
    return bytes.subspan(offset).template first<Size>();
}

void ReadCheckedFile(const std::string& fileName, CalibrationRecord& record)
{
    // The file reader leaves alone what the file lacks, so without this step values from an
    // earlier record would mix with the new ones.
    ClearCalibData(record);
    CalibFileRead(fileName, record);
    FlashImage::CheckCalibLimits(record);
}

}  // namespace

FlashImage::FlashImage(CScannerBase& device) : device(device)
{
    image.fill(kErased);
}

void FlashImage::LoadCalibData(CalibrationRecord& record)
{
    WrapFailure(ErrorCode::Calibration, "load calib data from uP failed \r\n", [&] {
        // Decoding skips the UV fields of an instrument without the lamp, so they must not still
        // hold another instrument's values.
        ClearCalibData(record);
        ReadAndVerifyCalibArea();
        DecodeCalibData(record);
        CheckCalibLimits(record);
    });
}

void FlashImage::ProgamCalibDataToUp(const CalibrationRecord& record)
{
    WrapFailure(ErrorCode::Command, "ProgamCalibDataToUp failed\r\n", [&] {
        // Checked before the instrument is touched, so a record out of limits never costs it the
        // calibration it has.
        CheckCalibLimits(record);
        Program(record);
    });
}

void FlashImage::LoadCalibDataFromFile(const std::string& fileName, CalibrationRecord& record)
{
    WrapFailure(ErrorCode::Calibration, "load calib data from file failed \r\n",
                [&] { ReadCheckedFile(fileName, record); });
}

void FlashImage::SaveCalibDataToFile(const std::string& fileName)
{
    CalibrationRecord record;
    // A load that throws ends the method before the file is opened for writing.
    LoadCalibData(record);
    CalibFileWrite(fileName, record);
}

void FlashImage::DownloadCalibDataToFlash(const std::string& fileName)
{
    WrapFailure(ErrorCode::Command, "download calib data to flash failed \r\n", [&] {
        CalibrationRecord record;
        ReadCheckedFile(fileName, record);
        Program(record);
    });
}

// The record must have passed the limit checks. The image is complete before boot mode begins, so
// a failure to encode leaves the flash as it was.
void FlashImage::Program(const CalibrationRecord& record)
{
    image.fill(kErased);
    EncodeCalibData(record);
    WriteChecksumHeader();

    EnterBootMode();
    // WriteArea skips blocks that are all 0xFF, so the memory must be erased first or old data
    // would remain in them.
    device.EraseBlock(calibMemory);
    WriteArea(FlashArea::Calibration);
    // Replaces the image by what the instrument now holds, so the checksum tests the transfer and
    // not the copy in memory.
    ReadAndVerifyCalibArea();
    device.Connect();  // its reset ends the boot mode
}

void FlashImage::EnterBootMode()
{
    device.Connect();
    device.GetId();
    device.SetBootMode();
}

void FlashImage::ReadCalibArea()
{
    for (int address = calibStart; address < calibEnd; address += kBlockSize)
        device.ReadBlockBinary(calibMemory, address, Bytes().subspan(address, kBlockSize));
}

void FlashImage::ReadAndVerifyCalibArea()
{
    // The sum also covers byte 8,192, which ReadCalibArea does not fetch. A value left there from
    // before would make a good calibration fail.
    image.fill(kErased);
    ReadCalibArea();
    VerifyChecksum();
}

void FlashImage::WriteArea(FlashArea area)
{
    switch (area) {
    case FlashArea::Area0:
        return WriteUsedBlocks(area0Memory, area01Start, area01End);
    case FlashArea::Area1:
        return WriteUsedBlocks(area1Memory, area01Start, area01End);
    case FlashArea::Calibration:
        return WriteUsedBlocks(calibMemory, calibStart, calibEnd);
    }
}

// Addresses serve as offsets into the image too, and the memory must have been erased beforehand.
void FlashImage::WriteUsedBlocks(int memory, int start, int end)
{
    for (int address = start; address < end; address += kBlockSize) {
        const std::span<const std::uint8_t> block = Bytes().subspan(address, kBlockSize);
        if (!IsErased(block))
            device.WriteBlockBinary(memory, address, block);
    }
}

bool FlashImage::IsErased(std::span<const std::uint8_t> bytes)
{
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == kErased; });
}

void FlashImage::VerifyChecksum() const
{
    const std::uint32_t first = GetU32(kFirstSummedOffset);
    const std::uint32_t last = GetU32(kLastSummedOffset);
    // This guards SumOf against a bad range. An erased header has 0xFFFFFFFF in both places, so
    // first >= last refuses it.
    if (first >= last || last >= kSize)
        throw TOLMException(ErrorCode::Inner, "invalid calib data");
    if (SumOf(image, first, last) != GetU32(kChecksumOffset))
        throw TOLMException(ErrorCode::Inner, "calib data checksum error");
}

// The sum reaches one byte beyond the area. That byte is never transferred, and counts as erased.
void FlashImage::WriteChecksumHeader()
{
    SetU32(kFirstSummedOffset, calibStart + kHeaderSize);
    SetU32(kLastSummedOffset, calibEnd);
    // Has to follow the encoding, since it sums the final bytes 16 to 8,192. With no field encoded
    // that would be 8,177 * 255 = 2,085,135.
    SetU32(kChecksumOffset, SumOf(image, calibStart + kHeaderSize, calibEnd));
}

std::uint16_t FlashImage::GetU16(int offset) const
{
    return ByteOrder::ReadU16(Field<2>(Bytes(), offset), Endian::Big);
}

std::uint32_t FlashImage::GetU32(int offset) const
{
    return ByteOrder::ReadU32(Field<4>(Bytes(), offset), Endian::Big);
}

float FlashImage::GetFloat(int offset) const
{
    return ByteOrder::ReadFloat(Field<4>(Bytes(), offset), Endian::Big);
}

void FlashImage::SetU16(int offset, std::uint16_t value)
{
    ByteOrder::WriteU16(value, Field<2>(Bytes(), offset), Endian::Big);
}

void FlashImage::SetU32(int offset, std::uint32_t value)
{
    ByteOrder::WriteU32(value, Field<4>(Bytes(), offset), Endian::Big);
}

void FlashImage::SetFloat(int offset, float value)
{
    ByteOrder::WriteFloat(value, Field<4>(Bytes(), offset), Endian::Big);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
