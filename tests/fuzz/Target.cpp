/*
 * Finds a fuzz target by the name given on the command line, and ends the process when a name is
 * unknown or a promise is broken.
 */
#include "fuzz/Target.h"

#include <cstdlib>
#include <iostream>
#include <utility>

namespace Fuzz {

const Target& FindTarget(std::string_view name)
{
    // The pairs hold references, so the result refers to the global target and outlives this local
    // table.
    const std::pair<std::string_view, const Target&> targets[] = {
        {"calls", kCalls},         {"options", kOptions}, {"replies", kReplies},
        {"scans", kScans},         {"flash", kFlash},     {"calibration-file", kCalibrationFile},
        {"s-records", kSRecords},  {"images", kImages},   {"pictures", kPictures},
        {"recording", kRecording}, {"strip", kStrip},
    };
    for (const auto& [known, target] : targets)
        if (known == name)
            return target;
    std::cerr << "unknown target: " << name << '\n';
    std::exit(EXIT_FAILURE);
}

void Check(bool holds, std::string_view promise)
{
    if (holds)
        return;
    std::cerr << "broken promise: " << promise << '\n';
    std::abort();
}

}  // namespace Fuzz
