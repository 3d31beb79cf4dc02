// The device object's samples as a dump sees them: a header that does not fit its buffer has none.
#pragma once

#include "common/Exceptions.h"
#include "lowlevel/CScanner.h"

namespace Orvandel::DeviceDriver::TOLM {

// Of one direction, or of both when none is given.
template <typename... Direction>
std::span<const LowLevel::SampleRecord> SamplesToDump(const LowLevel::CScanner& scanner,
                                                      Direction... direction)
{
    std::span<const LowLevel::SampleRecord> samples;
    BestEffort([&] { samples = scanner.GetSamples(direction...); });
    return samples;
}

}  // namespace Orvandel::DeviceDriver::TOLM
