// The terms in which a host talks to the instrument's USB function.
#pragma once

#include <cstddef>
#include <cstdint>

namespace VirtualInstrument {

constexpr std::uint8_t kOutEndpoint = 0x02;
constexpr std::uint8_t kInEndpoint = 0x81;

// Without its length, which is that of the data. Bit 7 of the type means device-to-host.
struct SetupPacket {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

enum class TransferStatus { Done, Stall, Timeout, Unplugged };

struct TransferResult {
    TransferStatus status = TransferStatus::Done;
    std::size_t count = 0;  // bytes moved
};

}  // namespace VirtualInstrument
