// Conversions and tests that stay defined for any measured value.
#pragma once

#include <concepts>

namespace Orvandel {

// Truncates toward zero. A value beyond any index or count saturates, with room left to add and subtract;
// a value that is not a number counts as the lowest.
template <std::floating_point Real>
constexpr int Truncate(Real value)
{
    constexpr int kLimit = 1 << 24;
    if (value >= static_cast<Real>(kLimit))
        return kLimit;
    return value > static_cast<Real>(-kLimit) ? static_cast<int>(value) : -kLimit;
}

// Both bounds belong to the window. A value that is not a number lies in none.
template <typename Number>
constexpr bool IsWithin(Number value, Number low, Number high)
{
    return value >= low && value <= high;
}

}  // namespace Orvandel
