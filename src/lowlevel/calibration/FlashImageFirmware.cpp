// Motorola S-record files, and the download of one as the instrument's firmware.
#include "lowlevel/calibration/FlashImage.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Text.h"
#include "lowlevel/CScannerBase.h"
#include "lowlevel/calibration/TextLines.h"
#include "platform/Clock.h"

#include <fstream>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// Where the processor sees each area.
constexpr int kArea0Base = 0xE8000;
// Area 0 is 0x8000 bytes long, so it ends just where this one begins.
constexpr int kArea1Base = 0xF0000;

constexpr std::chrono::milliseconds kBootModePause{1000};

// Strict looks for damage in each data record before using it, while Lenient takes the digits as
// they come.
enum class Scrutiny { Lenient, Strict };

// "S", the type, and then bytes as pairs of digits: a count of the rest, the address, the data, a checksum.
class DataRecord {
public:
    // Types 1 and 2 carry data here, with addresses of two and three bytes. For other lines the
    // result is empty and the loader skips them.
    static std::optional<DataRecord> From(std::string_view line)
    {
        if (line.size() < 2 || (line[1] != '1' && line[1] != '2'))
            return std::nullopt;
        return DataRecord(line.substr(2), line[1] == '1' ? 2 : 3);
    }

    int Address() const { return HexField(digits, 2, 2 * addressSize); }
    // The count covers address, data and checksum. In "S2080E8000010203045F" it is 8, which leaves
    // 8 - 3 - 1 = 4 data bytes, the first of them at byte 4.
    int DataSize() const { return Count() - addressSize - 1; }
    std::uint8_t Data(int index) const { return Byte(1 + addressSize + index); }

    // What is wrong with the record, if anything.
    const char* Damage() const
    {
        // The length is tested first, so that the later steps find all the digits they read. The
        // count byte itself adds the 1.
        const std::size_t length = 2 * (1 + Count());
        if (digits.size() < length || DataSize() < 0)
            return "record too short";
        // With no bad digit the search gives npos, the largest value, which is never below the
        // length.
        if (digits.find_first_not_of("0123456789ABCDEFabcdef") < length)
            return "invalid digit";
        if (digits.find_first_not_of(" \t", length) != std::string_view::npos)
            return "record too long";

        // Wraps at 256 on purpose. The loop includes the checksum byte, which brings the total to
        // 0xFF: in the example above, 0xA0 + 0x5F.
        std::uint8_t sum = 0;
        for (int index = 0; index <= Count(); ++index)
            sum += Byte(index);
        return sum == 0xFF ? nullptr : "checksum error";
    }

private:
    DataRecord(std::string_view digits, int addressSize) : digits(digits), addressSize(addressSize) {}

    std::uint8_t Byte(int index) const { return static_cast<std::uint8_t>(HexField(digits, 2 * index, 2)); }
    int Count() const { return Byte(0); }

    std::string_view digits;
    int addressSize;
};

template <typename... Pieces>
[[noreturn]] void Refuse(const std::string& fileName, const Pieces&... reason)
{
    throw TOLMException(ErrorCode::Inner, Concat("file: ", fileName, " ", reason...));
}

std::ifstream OpenRecords(const std::string& fileName)
{
    if (fileName.empty())
        throw TOLMException(ErrorCode::Inner, "no filename specified");
    std::ifstream file(fileName);
    if (!file)
        Refuse(fileName, "not found");
    return file;
}

// Records that begin elsewhere belong to another area and are passed over.
void LoadRecords(std::istream& file, const std::string& fileName, int base, std::span<std::uint8_t> area,
                 Scrutiny scrutiny)
{
    const auto size = static_cast<int>(area.size());
    std::size_t lineNumber = 0;
    while (const std::optional<std::string> line = ReadShortLine(file)) {
        // Skipped lines count too, so the number in a failure text is the line's place in the
        // file.
        ++lineNumber;
        if (file.fail())
            Refuse(fileName, "line too long in line ", lineNumber);

        const std::optional<DataRecord> record = DataRecord::From(*line);
        if (!record)
            continue;
        if (const char* damage = scrutiny == Scrutiny::Strict ? record->Damage() : nullptr)
            Refuse(fileName, damage, " in line ", lineNumber);

        // Address 0xE8010 gives offset 16 in area 0. An address below the base gives a negative
        // offset, and the record is skipped.
        const int offset = record->Address() - base;
        if (!IsWithin(offset, 0, size))
            continue;
        // In a lenient load the count can be too small for the address. DataSize is then negative
        // and nothing is copied.
        for (int index = 0; index < record->DataSize(); ++index) {
            // A record that runs over the end is refused, not cut short. The bytes before the end
            // are in the area by then.
            if (offset + index >= size)
                Refuse(fileName, "invalid addr range");
            area[offset + index] = record->Data(index);
        }
    }
    // The loop ends on a read error as well, which would otherwise pass for the end of the file.
    if (file.bad())
        Refuse(fileName, "cannot be read");
}

}  // namespace

void FlashImage::SRecordLoad(const std::string& fileName, FlashArea region)
{
    std::ifstream file = OpenRecords(fileName);
    SRecordLoad(file, fileName, region);
}

void FlashImage::SRecordLoad(std::istream& file, const std::string& fileName, FlashArea region)
{
    if (region == FlashArea::Area0 || region == FlashArea::Area1)
        LoadRecords(file, fileName, region == FlashArea::Area0 ? kArea0Base : kArea1Base, image,
                    Scrutiny::Lenient);
    else
        LoadRecords(file, fileName, 0, {}, Scrutiny::Lenient);
}

void FlashImage::FirmwareDownload(const std::string& fileName)
{
    std::ifstream file = OpenRecords(fileName);
    FirmwareDownload(file, fileName);
}

void FlashImage::FirmwareDownload(std::istream& file, const std::string& fileName)
{
    // The file is read once, so that what is written is what was checked.
    image.fill(kErased);
    LoadRecords(file, fileName, kArea0Base, image, Scrutiny::Strict);
    // Records for other areas alone leave the image erased. Going on would wipe the firmware and
    // write nothing in its place.
    if (IsErased(image))
        Refuse(fileName, "holds no firmware");

    EnterBootMode();
    Platform::Sleep(kBootModePause);
    // Needed before WriteArea, which leaves out the blocks that are all 0xFF.
    device.EraseBlock(area0Memory);
    WriteArea(FlashArea::Area0);
    // Connecting resets the instrument, which takes it out of boot mode.
    device.Connect();
    device.GetId();
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
