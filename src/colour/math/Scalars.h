// Small functions of one or two numbers that the colour formulas share.
#pragma once

#include <cmath>
#include <numbers>

namespace Orvandel::Tintra::Internals {

constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr double DegreesToRadians(double degrees)
{
    return degrees / 360.0 * 2.0 * std::numbers::pi;
}

constexpr double RadiansToDegrees(double radians)
{
    return radians * 360.0 / (2.0 * std::numbers::pi);
}

inline double CosDegrees(double degrees)
{
    return std::cos(DegreesToRadians(degrees));
}

inline double SinDegrees(double degrees)
{
    return std::sin(DegreesToRadians(degrees));
}

inline bool IsNaN(double value)
{
    return std::isnan(value);
}

// Marks the step from single to double precision.
constexpr double Wide(float value)
{
    return static_cast<double>(value);
}

template <typename Real>
constexpr Real Square(Real value)
{
    return value * value;
}

template <typename Real>
constexpr Real SquaredLength(Real a, Real b)
{
    return a * a + b * b;
}

// 0 counts as positive.
constexpr int Sign(double value)
{
    return value < 0.0 ? -1 : 1;
}

}  // namespace Orvandel::Tintra::Internals
