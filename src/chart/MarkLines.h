// The straight lines through the position marks of the last forward and the last reverse scan.
#pragma once

#include "lowlevel/ScanModes.h"
#include "lowlevel/calibration/CalibrationRecord.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// In machine coordinates, mm.
struct MarkLine {
    float leftX = 0;
    float rightX = 0;
    float leftY = 0;
    float rightY = 0;

    // Through two points in the order in which a scan of that direction passes them.
    static MarkLine Through(LowLevel::PositionMm first, LowLevel::PositionMm second,
                            LowLevel::ScanDirection direction)
    {
        if (direction == LowLevel::ScanDirection::Forward)
            return {first.x, second.x, first.y, second.y};
        return {second.x, first.x, second.y, first.y};
    }

    float Width() const { return rightX - leftX; }
    float Length() const { return std::hypot(Width(), rightY - leftY); }
    float Slope() const { return (rightY - leftY) / Width(); }
    float YAt(float x) const { return Slope() * (x - leftX) + leftY; }

    bool operator==(const MarkLine&) const = default;
};

struct MarkLines {
    MarkLine forward;
    MarkLine reverse;

    // The line of the other direction stays all zero.
    static MarkLines Through(LowLevel::PositionMm first, LowLevel::PositionMm second,
                             LowLevel::ScanDirection direction)
    {
        MarkLines lines;
        lines.Of(direction) = MarkLine::Through(first, second, direction);
        return lines;
    }

    MarkLine& Of(LowLevel::ScanDirection direction)
    {
        return direction == LowLevel::ScanDirection::Forward ? forward : reverse;
    }
    const MarkLine& Of(LowLevel::ScanDirection direction) const
    {
        return direction == LowLevel::ScanDirection::Forward ? forward : reverse;
    }

    bool operator==(const MarkLines&) const = default;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
