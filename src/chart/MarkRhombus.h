// The outline of a rhombus mark, as four straight lines.
#pragma once

namespace Orvandel::DeviceDriver::TOLM::Chart {

struct MarkRhombus {
    float slope = 0;
    float halfHeight = 0;
    float offset = 0;
    float base = 0;

    void Init(float centreX, float centreY, float width, float height)
    {
        slope = height / width;
        halfHeight = height * 0.5f;
        offset = (centreX - width * 0.5f) * slope;
        base = centreY - halfHeight;
    }

    // The outline itself lies outside.
    bool Contains(float x, float y) const
    {
        const float rise = slope * x;
        return y < base + rise + halfHeight - offset && y > base + rise - halfHeight - offset &&
               y > base - rise + halfHeight + offset && y < base - rise + 3 * halfHeight + offset;
    }
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
