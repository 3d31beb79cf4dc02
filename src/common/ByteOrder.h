// Numbers to and from bytes, in either byte order. Floats travel as their IEEE 754 bit pattern.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM {

enum class Endian { Little, Big };

namespace ByteOrder {

void WriteU16(std::uint16_t value, std::span<std::uint8_t, 2> place, Endian order);
void WriteU32(std::uint32_t value, std::span<std::uint8_t, 4> place, Endian order);
void WriteFloat(float value, std::span<std::uint8_t, 4> place, Endian order);

std::uint16_t ReadU16(std::span<const std::uint8_t, 2> place, Endian order);
std::uint32_t ReadU32(std::span<const std::uint8_t, 4> place, Endian order);
float ReadFloat(std::span<const std::uint8_t, 4> place, Endian order);

void AppendU16(std::uint16_t value, std::vector<std::uint8_t>& bytes, Endian order);
void AppendU32(std::uint32_t value, std::vector<std::uint8_t>& bytes, Endian order);

}  // namespace ByteOrder
}  // namespace Orvandel::DeviceDriver::TOLM
