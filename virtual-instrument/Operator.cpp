/*
 * Both functions return closures that own their sheets: one moves each sheet out once and then
 * returns nothing, the other returns a copy per call.
 */
#include "virtual-instrument/Operator.h"

#include <utility>

namespace VirtualInstrument {

Operator FeedsInTurn(std::vector<PlacedSheet> sheets)
{
    return [sheets = std::move(sheets), next = std::size_t{0}]() mutable -> std::optional<PlacedSheet> {
        if (next == sheets.size())
            return std::nullopt;
        return std::move(sheets[next++]);
    };
}

Operator FeedsCopiesOf(PlacedSheet sheet)
{
    return [sheet = std::move(sheet)] { return sheet; };
}

}  // namespace VirtualInstrument
