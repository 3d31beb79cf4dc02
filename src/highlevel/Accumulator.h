// The running mean of the feed ratios of a chart.
#pragma once

#include "common/Exceptions.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

class Accumulator {
public:
    void Reset() { *this = {}; }

    void Add(float value)
    {
        ++count;
        sum += value;
    }

    // Tells its user that later values could not be trusted.
    void Freeze() { frozen = true; }
    bool IsFrozen() const { return frozen; }

    float Mean() const
    {
        if (count < 1)
            throw TOLMException(ErrorCode::DivisionByZero, "Division durch Null!");
        return sum / static_cast<float>(count);
    }

private:
    bool frozen = false;
    int count = 0;
    float sum = 0;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
