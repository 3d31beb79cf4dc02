// Bytes on their way from the processor to the host, and what can happen to them there.
#pragma once

#include "virtual-instrument/Clock.h"
#include "virtual-instrument/Fault.h"

#include <deque>
#include <optional>
#include <string>

namespace VirtualInstrument {

// A line, a record or a marker.
struct Chunk {
    Time due{};
    std::string bytes{};
    std::optional<std::size_t> record{};  // which data record of a scan it is
    bool startsBlock = false;
    bool isRawBlock = false;
};
using Chunks = std::deque<Chunk>;

// Where the fields of a scan record begin.
namespace Record {
constexpr std::size_t kHeadSync = 0;
constexpr std::size_t kPixels = 4;
constexpr std::size_t kStepsX = 272;
constexpr std::size_t kStepsY = 274;
constexpr std::size_t kDiodes = 282;
constexpr std::size_t kTailSync = 384;
constexpr std::size_t kSize = 388;
}  // namespace Record

// Lower case, and as many of the last digits as are asked for.
std::string Hex(long long value, int digits);

// False when the chunks hold nothing that this fault could damage.
bool Damage(Chunks& chunks, const Fault& fault);

}  // namespace VirtualInstrument
