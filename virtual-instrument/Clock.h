// Virtual time: it passes only when somebody spends it, so nobody really waits.
#pragma once

#include <algorithm>
#include <chrono>

namespace VirtualInstrument {

using Time = std::chrono::microseconds;

class Clock {
public:
    Time Now() const { return now; }
    void AdvanceTo(Time moment) { now = std::max(now, moment); }
    void Advance(Time duration) { AdvanceTo(now + duration); }

private:
    Time now{};
};

}  // namespace VirtualInstrument
