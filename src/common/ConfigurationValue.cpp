/*
 * Holds a value as a type and two vectors, one for integers and one for floats; a single value is
 * a vector of one element. The type decides which vector is turned into bytes or filled from them.
 */
#include "common/ConfigurationValue.h"

#include "common/Exceptions.h"

#include <bit>

namespace Orvandel::DeviceDriver::TOLM {
namespace {

constexpr std::size_t kElementSize = 4;

}  // namespace

ConfigurationValue::ConfigurationValue(float value) : floats{value}, type(Type::Float) {}

ConfigurationValue::ConfigurationValue(std::vector<float> values)
    : floats(std::move(values)), type(Type::FloatList)
{
}

ConfigurationValue::ConfigurationValue(std::vector<std::uint32_t> values)
    : ints(std::move(values)), type(Type::IntList)
{
}

// Clearing the other vector makes GetInt fail from here on. The new type must be one of the float
// types, because the byte functions choose the vector by type.
void ConfigurationValue::AssignFloats(std::vector<float> values, Type newType)
{
    ints.clear();
    floats = std::move(values);
    type = newType;
}

void ConfigurationValue::AssignInts(std::vector<std::uint32_t> values, Type newType)
{
    floats.clear();
    ints = std::move(values);
    type = newType;
}

std::uint32_t ConfigurationValue::GetInt() const
{
    // Looks at the vector and not at the type, so a list yields its first element and an empty
    // list throws.
    if (ints.empty())
        throw RuntimeException("Configuration value holds no integer.");
    return ints.front();
}

float ConfigurationValue::GetFloat() const
{
    if (floats.empty())
        throw RuntimeException("Configuration value holds no float.");
    return floats.front();
}

std::size_t ConfigurationValue::GetByteSize() const
{
    if (HoldsInts())
        return kElementSize * ints.size();
    // An undefined value counts as 0 bytes here, whereas ToBytes throws for it.
    return HoldsFloats() ? kElementSize * floats.size() : 0;
}

std::vector<std::uint8_t> ConfigurationValue::ToBytes(Endian order) const
{
    CheckDefined();
    std::vector<std::uint8_t> bytes;
    if (HoldsInts()) {
        for (const std::uint32_t value : ints)
            ByteOrder::AppendU32(value, bytes, order);
    } else {
        for (const float value : floats)
            ByteOrder::AppendU32(std::bit_cast<std::uint32_t>(value), bytes, order);
    }
    return bytes;
}

void ConfigurationValue::FromBytes(std::span<const std::uint8_t> bytes, Endian order)
{
    // The type must be set beforehand, as it decides how the bytes are read. Checking before the
    // clearing leaves an undefined value untouched.
    CheckDefined();
    ints.clear();
    floats.clear();
    // Stops when fewer than four bytes remain: 10 bytes give two elements, and the last two bytes
    // are ignored. Empty input leaves the value without elements.
    for (; bytes.size() >= kElementSize; bytes = bytes.subspan(kElementSize)) {
        if (HoldsInts())
            ints.push_back(ByteOrder::ReadU32(bytes.first<kElementSize>(), order));
        else
            floats.push_back(ByteOrder::ReadFloat(bytes.first<kElementSize>(), order));
    }
}

void ConfigurationValue::CheckDefined() const
{
    if (!HoldsInts() && !HoldsFloats())
        throw RuntimeException("Invalid configuration data type.");
}

}  // namespace Orvandel::DeviceDriver::TOLM
