// The commands that ask the instrument who it is.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "lowlevel/HexConverter.h"
#include "lowlevel/transport/SerialUsb.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

constexpr std::size_t kVersionColumn = 14;
constexpr std::size_t kVersionLength = 6;
constexpr std::size_t kDigitsPerByte = 2;

// The CRC-8 of the 1-Wire bus: x^8 + x^5 + x^4 + 1, least significant bit first.
std::uint8_t Crc8(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint8_t kReflectedPolynomial = 0x8C;
    std::uint8_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint8_t>(crc >> 1 ^ (crc & 1 ? kReflectedPolynomial : 0));
    }
    return crc;
}

}  // namespace

std::string CScannerBase::GetSerialNumber()
{
    return WrapFailure(ErrorCode::Identity, "GetSerialNumber failed \r\n", [&] {
        // A character without a narrow form has become a zero byte, and ends the text.
        const std::string serial = Link().ReadSerialNumberDescriptor();
        return serial.substr(0, serial.find('\0'));
    });
}

std::string CScannerBase::GetId()
{
    return WrapFailure(ErrorCode::Identity, "GetId failed \r\n", [&] {
        Send("I");
        std::string line = Expect("TOLM");
        const std::string version = line.substr(kVersionColumn, kVersionLength);
        extendedCommands = version != "v00.03";
        scanSyncCheck = version != "v00.03" && version != "v00.06";
        searchHomeVariant = version.starts_with("v03.0");
        return line;
    });
}

ChipId CScannerBase::GetChipId()
{
    return WrapFailure(ErrorCode::Command, "GetChipId failed \r\n", [&] {
        Send("I C");
        const std::string line = Expect("TOLM Chip");
        ChipId chipId{};
        // For a line that is too short the position wraps round, and substr refuses it.
        const std::string digits = line.substr(line.size() - kDigitsPerByte * chipId.size());
        for (std::size_t i = 0; i < chipId.size(); ++i)
            chipId[i] = static_cast<std::uint8_t>(HexConverter::StringToInt8(digits, kDigitsPerByte * i));
        return chipId;
    });
}

std::string CScannerBase::GetTimeInfo()
{
    return WrapFailure(ErrorCode::Command, "GetTime Info failed \r\n", [&] {
        Send("I T");
        return Expect("TOLM");
    });
}

bool CScannerBase::IsChipIdCrcValid(const ChipId& chipId)
{
    return Crc8(std::span(chipId).first(chipId.size() - 1)) == chipId.back();
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
