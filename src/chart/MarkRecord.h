// The places in a chart line where one position mark may lie.
#pragma once

#include "chart/MessWert.h"

#include <array>
#include <span>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// A window that holds one mark.
struct AreaOfInterest : GridWindow {
    float level = 0;  // its brightest value, once the fine search has read it
};

// One hit of the mark template.
struct MarkCandidate : AreaOfInterest {
    GridPoint fineOffset;  // of the mark's centre in the area, counted from 1; 0 when none was found

    void Init(int firstSample, int firstDiode, int samples, int diodes)
    {
        *this = {{{firstSample, samples, firstDiode, diodes}}, {}};
    }
    void Clear() { *this = {}; }

    bool HasCentre() const { return fineOffset.sample > 0 && fineOffset.diode > 0; }
    GridPoint Centre() const
    {
        return {static_cast<float>(startSample - 1) + fineOffset.sample,
                static_cast<float>(startDiode - 1) + fineOffset.diode};
    }
};

struct MarkRecord {
    static constexpr int kMaxCandidates = 3;
    static constexpr int kNoneChosen = -1;

    std::array<MarkCandidate, kMaxCandidates> candidates{};
    int count = 0;
    int chosen = kNoneChosen;

    std::span<MarkCandidate> Found() { return std::span(candidates).first(count); }
    std::span<const MarkCandidate> Found() const { return std::span(candidates).first(count); }

    // All zero when none is chosen.
    MarkCandidate Chosen() const { return chosen == kNoneChosen ? MarkCandidate{} : candidates.at(chosen); }

    void Reset() { candidates = {}; }  // the next search sets the count and the choice
    void ResetAll() { *this = {}; }
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
