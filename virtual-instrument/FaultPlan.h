// The injected faults that have yet to strike.
#pragma once

#include "virtual-instrument/Fault.h"
#include "virtual-instrument/Wire.h"

#include <optional>
#include <string_view>
#include <vector>

namespace VirtualInstrument {

class FaultPlan {
public:
    void Add(Fault fault, Moment moment) { planned.push_back({std::move(fault), std::move(moment)}); }
    void Clear();

    // Counts a transfer; `written` is empty unless it is a bulk write. Runs the actions that are due, keeps
    // the faults that damage a reply for DamageReply, and returns the one that befalls the transfer itself.
    std::optional<Fault::Kind> Strike(std::string_view written);
    void DamageReply(Chunks& reply);

    std::size_t StrikeCount() const { return strikeCount; }

private:
    struct Planned {
        Fault fault;
        Moment moment;
        std::size_t seen = 0;
    };

    std::vector<Planned> planned;
    std::vector<Fault> waitingForReply;
    std::size_t strikeCount = 0;
};

}  // namespace VirtualInstrument
