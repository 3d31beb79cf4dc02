// The USB transfers of one run on the virtual instrument, to be played back without the instrument's work.
// It is the library's clock and USB back end in the program that links it.
#pragma once

#include "virtual-instrument/Clock.h"
#include "virtual-instrument/Sheet.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Benchmarks {

class Recording {
public:
    // It must find the instrument closed, and leave it so.
    using Run = std::function<void()>;

    struct Transfer {
        std::vector<std::uint8_t> bytes;
        VirtualInstrument::Time duration;
    };

    // Runs on a wide UV instrument whose operator feeds the sheet.
    Recording(const VirtualInstrument::Sheet& sheet, const Run& run);

    // A run that does not make exactly the recorded transfers is a std::runtime_error.
    void Replay(const Run& run) const;

    VirtualInstrument::Time TimeSpentScanning() const { return timeSpentScanning; }

private:
    std::vector<Transfer> transfers;
    VirtualInstrument::Time timeSpentScanning{};
};

}  // namespace Benchmarks
