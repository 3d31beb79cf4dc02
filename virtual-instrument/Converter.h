// The USB-to-serial converter in front of the processor.
#pragma once

#include "virtual-instrument/Clock.h"
#include "virtual-instrument/Usb.h"
#include "virtual-instrument/Wire.h"

#include <span>
#include <string>
#include <utility>

namespace VirtualInstrument {

class Converter {
public:
    explicit Converter(std::string serialNumber) : serialNumber(std::move(serialNumber)) {}

    static bool IsVendorRequest(const SetupPacket& setup);
    TransferResult Control(const SetupPacket& setup, std::span<std::uint8_t> data);

    // Whether DTR, which is wired to the processor's reset pin, has fallen since the last call.
    bool TakeResetPulse() { return std::exchange(resetPulse, false); }
    // With another speed or frame, the processor understands nothing.
    bool LineFitsProcessor() const { return divisor == kDivisor && format == kFormat; }

    // What the processor has sent or is going to send.
    Chunks& Pending() { return pending; }
    // Returns the size of the block.
    std::size_t Read(std::span<std::uint8_t> buffer, Clock& clock);

private:
    static constexpr unsigned kDivisor = 0x10002;  // the request's index and value
    static constexpr unsigned kFormat = 0x1008;    // 8 data bits, no parity, 2 stop bits

    bool SetUp(const SetupPacket& setup);
    std::string Descriptor(std::uint16_t typeAndIndex) const;

    std::string serialNumber;
    unsigned divisor = kDivisor;
    unsigned format = kFormat;
    bool dtr = false;
    bool resetPulse = false;
    Chunks pending;
};

}  // namespace VirtualInstrument
