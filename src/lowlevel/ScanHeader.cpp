/*
 * Turns the header's sample counts into the index range of a scan part, and checks it against the
 * buffer's capacity before anyone slices or indexes with it.
 */
#include "lowlevel/ScanHeader.h"

#include "common/Exceptions.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

SampleExtent ExtentOf(const ScanHeader& header, ScanPart part, std::size_t capacity)
{
    // Whether `count` samples fit behind `before` others.
    const auto require = [capacity](int before, int count) {
        // The signs are tested first, because the cast would turn a negative number into a huge
        // one. The sum is then formed in std::size_t, where two int counts cannot overflow.
        if (before < 0 || count < 0 || static_cast<std::size_t>(before) + count > capacity)
            throw TOLMException(ErrorCode::Inner, "sample count out of range");
    };

    switch (part) {
    case ScanPart::Forward:
        require(0, header.samplesFwd);
        return {0, header.samplesFwd};
    case ScanPart::Reverse:
        require(header.samplesFwd, header.samplesRev);
        return {header.samplesFwd, header.samplesRev};
    case ScanPart::Both:
        // With 300 forward and 280 reverse samples, Both is {0, 580} and Reverse is {300, 280}.
        require(header.samplesFwd, header.samplesRev);
        return {0, header.samplesFwd + header.samplesRev};
    case ScanPart::Static:
        require(0, header.staticSamples);
        return {0, header.staticSamples};
    }
    throw TOLMException(ErrorCode::Inner, "unexpected scan part");
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
