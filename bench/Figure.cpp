/*
 * Prints a figure beside its limit and tells whether it keeps to it.
 */
#include "bench/Figure.h"

#include <iomanip>
#include <iostream>

namespace Benchmarks {

bool Report(const Figure& figure)
{
    // A comparison with NaN is false, so NaN counts as EXCEEDED.
    const bool withinLimit = figure.value <= figure.limit;
    std::cout << std::left << std::setprecision(3) << std::setw(20) << figure.name << std::setw(12)
              << figure.value << "limit " << figure.limit << (withinLimit ? "\n" : "  EXCEEDED\n");
    return withinLimit;
}

}  // namespace Benchmarks
