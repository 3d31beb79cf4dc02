// The person at the instrument. Whenever the motors go off with the head at the paper-detection place and no
// sheet in its sight, the instrument asks for one.
#pragma once

#include "virtual-instrument/Sheet.h"

#include <functional>
#include <optional>
#include <vector>

namespace VirtualInstrument {

struct PlacedSheet {
    Sheet sheet;
    Placement placement{};
};

using Operator = std::function<std::optional<PlacedSheet>()>;

// Feeds the sheets in this order, and then no more.
Operator FeedsInTurn(std::vector<PlacedSheet> sheets);

// Feeds a fresh copy every time.
Operator FeedsCopiesOf(PlacedSheet sheet);

}  // namespace VirtualInstrument
