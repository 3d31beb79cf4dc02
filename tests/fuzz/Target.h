// A fuzz target: one way into the library, with the valid inputs from which the fuzzer sets out.
#pragma once

#include "common/Exceptions.h"
#include "common/Text.h"
#include "fuzz/Input.h"

#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

using namespace Orvandel;
using namespace Orvandel::DeviceDriver::TOLM;
using Seeds = std::vector<std::string>;

// A process runs one target, which may keep costly objects from one input to the next.
struct Target {
    // True when the library took the input without a failure. Every seed must get that far.
    bool (*run)(Input input);
    Seeds (*makeSeeds)();
};

extern const Target kCalls, kOptions, kReplies, kScans, kFlash, kCalibrationFile, kSRecords, kImages,
    kPictures, kRecording, kStrip;

// Ends the process when there is none of that name.
const Target& FindTarget(std::string_view name);

// A broken promise ends the process, as a sanitizer's finding does.
void Check(bool holds, std::string_view promise);

// The library may refuse an input with a failure of its own. Any other exception is a finding.
template <typename Step>
bool Accepts(Step&& step)
{
    try {
        step();
        return true;
    } catch (const Velmo::Utilities::VelmoException&) {
    } catch (const BadCast&) {
    }
    return false;
}

}  // namespace Fuzz
