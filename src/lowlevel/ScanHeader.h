// What is known about the last forward, reverse and static measurement as a whole.
#pragma once

#include "lowlevel/ScanModes.h"

#include <span>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// Positions and distances are in mm, times in seconds since the device object's last initialisation.
struct ScanHeader {
    // Where each scan started (1) and ended (2).
    float fwdPosX1 = 0;
    float fwdPosY1 = 0;
    float fwdPosX2 = 0;
    float fwdPosY2 = 0;
    float revPosX1 = 0;
    float revPosY1 = 0;
    float revPosX2 = 0;
    float revPosY2 = 0;

    // The white or UV-lamp calibrations before (1) and after (2) the pair.
    float calibTime1 = 0;
    float calibTime2 = 0;

    float fwdStartTime = 0;
    float fwdEndTime = 0;
    float revStartTime = 0;
    float revEndTime = 0;

    int samplesFwd = 0;
    int samplesRev = 0;
    int staticSamples = 0;

    float fwdSamplingDist = 0;
    float revSamplingDist = 0;

    // The part of each move that no sample covers, because the head was speeding up or slowing down.
    float fwdRampUpDnDist = 0;
    float revRampUpDnDist = 0;

    bool operator==(const ScanHeader&) const = default;
};

// Where a part of the measurement lies in the buffers: the reverse samples follow the forward ones, and
// static samples start at 0.
struct SampleExtent {
    int first = 0;
    int count = 0;
};

// Fails when the header's counts do not fit into buffers of `capacity` samples.
SampleExtent ExtentOf(const ScanHeader& header, ScanPart part, std::size_t capacity);

// The elements of a buffer of samples or raw records that belong to the part.
template <typename Element>
std::span<Element> Select(std::span<Element> buffer, const ScanHeader& header, ScanPart part)
{
    const SampleExtent extent = ExtentOf(header, part, buffer.size());
    return buffer.subspan(extent.first, extent.count);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
