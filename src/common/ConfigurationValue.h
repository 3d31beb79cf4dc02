// The typed value of one option: an integer, a float, or a list of either.
#pragma once

#include "common/ByteOrder.h"

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM {

class ConfigurationValue {
public:
    enum class Type : int { Undefined = -1, Int = 0, IntList = 1, Float = 2, FloatList = 3 };

    ConfigurationValue() = default;

    // An integer of at most 32 bits, sign-extended, or the number of an enumerator.
    template <typename Integer>
    requires(std::is_integral_v<Integer> || std::is_enum_v<Integer>) ConfigurationValue(Integer value)
        : ints{static_cast<std::uint32_t>(value)}, type(Type::Int)
    {
        static_assert(sizeof(Integer) <= sizeof(std::uint32_t));
    }
    ConfigurationValue(float value);
    explicit ConfigurationValue(std::vector<float> values);
    explicit ConfigurationValue(std::vector<std::uint32_t> values);

    void AssignFloats(std::vector<float> values, Type newType);
    void AssignInts(std::vector<std::uint32_t> values, Type newType);

    Type GetType() const { return type; }
    const std::vector<std::uint32_t>& GetInts() const { return ints; }
    const std::vector<float>& GetFloats() const { return floats; }

    // The first element of that kind; RuntimeException when there is none.
    std::uint32_t GetInt() const;
    float GetFloat() const;

    // The byte form is four bytes per element, without type or count. An undefined value has none
    // (RuntimeException), and FromBytes keeps the type that the value has.
    std::size_t GetByteSize() const;
    std::vector<std::uint8_t> ToBytes(Endian order) const;
    void FromBytes(std::span<const std::uint8_t> bytes, Endian order);

private:
    bool HoldsInts() const { return type == Type::Int || type == Type::IntList; }
    bool HoldsFloats() const { return type == Type::Float || type == Type::FloatList; }
    void CheckDefined() const;

    std::vector<float> floats;
    std::vector<std::uint32_t> ints;
    Type type = Type::Undefined;
};

}  // namespace Orvandel::DeviceDriver::TOLM
