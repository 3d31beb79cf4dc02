/*
 * Converts integers and floats to and from bytes by shifting, so the result does not depend on the
 * byte order of the host. The public functions fix the width and pass on to Write, Read or Append,
 * which share one rule for the position of each byte.
 */
#include "common/ByteOrder.h"

#include <bit>
#include <climits>

namespace Orvandel::DeviceDriver::TOLM::ByteOrder {
namespace {

// For four bytes in big-endian order, index 0 gets shift 24 and index 3 shift 0; little-endian
// order reverses this.
std::size_t ShiftOfByte(std::size_t index, std::size_t size, Endian order)
{
    return CHAR_BIT * (order == Endian::Big ? size - 1 - index : index);
}

void Write(std::uint32_t value, std::span<std::uint8_t> place, Endian order)
{
    // The cast keeps the low eight bits. A place may have at most four bytes, since shifting a
    // 32-bit value by 32 or more is undefined.
    for (std::size_t i = 0; i < place.size(); ++i)
        place[i] = static_cast<std::uint8_t>(value >> ShiftOfByte(i, place.size(), order));
}

std::uint32_t Read(std::span<const std::uint8_t> place, Endian order)
{
    std::uint32_t value = 0;
    // Each byte is widened before the shift, as a plain byte would be promoted to a signed int.
    for (std::size_t i = 0; i < place.size(); ++i)
        value |= std::uint32_t{place[i]} << ShiftOfByte(i, place.size(), order);
    return value;
}

void Append(std::uint32_t value, std::size_t size, std::vector<std::uint8_t>& bytes, Endian order)
{
    // Grows the vector first, then fills the new tail; earlier bytes keep their values.
    bytes.resize(bytes.size() + size);
    Write(value, std::span(bytes).last(size), order);
}

}  // namespace

void WriteU16(std::uint16_t value, std::span<std::uint8_t, 2> place, Endian order)
{
    Write(value, place, order);
}

void WriteU32(std::uint32_t value, std::span<std::uint8_t, 4> place, Endian order)
{
    Write(value, place, order);
}

void WriteFloat(float value, std::span<std::uint8_t, 4> place, Endian order)
{
    Write(std::bit_cast<std::uint32_t>(value), place, order);
}

std::uint16_t ReadU16(std::span<const std::uint8_t, 2> place, Endian order)
{
    return static_cast<std::uint16_t>(Read(place, order));
}

std::uint32_t ReadU32(std::span<const std::uint8_t, 4> place, Endian order)
{
    return Read(place, order);
}

float ReadFloat(std::span<const std::uint8_t, 4> place, Endian order)
{
    return std::bit_cast<float>(Read(place, order));
}

void AppendU16(std::uint16_t value, std::vector<std::uint8_t>& bytes, Endian order)
{
    Append(value, sizeof value, bytes, order);
}

void AppendU32(std::uint32_t value, std::vector<std::uint8_t>& bytes, Endian order)
{
    Append(value, sizeof value, bytes, order);
}

}  // namespace Orvandel::DeviceDriver::TOLM::ByteOrder
