// How a target takes its choices out of the fuzzer's bytes, and how a seed puts them in.
#pragma once

#include <bit>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace Fuzz {

// Any bytes are good. Beyond their end there are zeros and empty texts.
class Input {
public:
    explicit Input(std::string_view bytes) : rest(bytes) {}

    bool HasMore() const { return !rest.empty(); }
    std::string_view Rest() const { return rest; }

    int Byte() { return HasMore() ? static_cast<std::uint8_t>(Take(1).front()) : 0; }
    bool Flag() { return Byte() % 2 == 1; }
    int Word()
    {
        const int low = Byte();
        return low | Byte() << 8;
    }
    float Float()
    {
        const std::uint32_t low = Word();
        return std::bit_cast<float>(low | static_cast<std::uint32_t>(Word()) << 16);
    }

    // Up to the terminator, which is dropped.
    std::string Text(char terminator = '\0')
    {
        std::string text(Take(rest.find(terminator)));
        Take(1);
        return text;
    }

    // After their count, so that they may hold any byte.
    std::string Bytes() { return std::string(Take(Byte())); }

    template <typename Table>
    const auto& OneOf(const Table& table)
    {
        return table[Byte() % std::size(table)];
    }

private:
    std::string_view Take(std::size_t count)
    {
        const std::string_view taken = rest.substr(0, count);
        rest.remove_prefix(taken.size());
        return taken;
    }

    std::string_view rest;
};

// The counterparts of Input's operations. A seed is their sum.
namespace Put {

template <typename Number>
std::string Byte(Number value)
{
    return {static_cast<char>(value)};
}

inline std::string Word(unsigned value)
{
    return Byte(value) + Byte(value >> 8);
}

inline std::string Float(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return Word(bits) + Word(bits >> 16);
}

inline std::string Text(std::string_view text)
{
    return std::string(text) + '\0';
}

inline std::string Bytes(std::string_view bytes)
{
    return Byte(bytes.size()).append(bytes);
}

}  // namespace Put
}  // namespace Fuzz
