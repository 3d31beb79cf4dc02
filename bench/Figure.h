// One measured cost and the most that it may be.
#pragma once

#include <string_view>

namespace Benchmarks {

struct Figure {
    std::string_view name;
    double value;
    double limit;
};

// Prints the figure's line. False when it is over its limit, or no number.
bool Report(const Figure& figure);

}  // namespace Benchmarks
