// What one could see of the instrument by looking at it, and inside it.
#pragma once

#include <cmath>
#include <cstdint>

namespace VirtualInstrument {

enum class Lamp { Off, White, Uv };
enum class StatusLamp { Dark, Red, Green, Blue };

// What the processor holds. A reset brings these values back.
struct Registers {
    std::int16_t countX = 0;  // microsteps
    std::int16_t countY = 0;
    bool motorsOn = false;
    Lamp lamp = Lamp::Off;
    int lampCurrent = 0;
    StatusLamp statusLamp = StatusLamp::Dark;
    int integrationTime = 0;  // of the line sensor, like the next three
    int lineGain = 0;
    int lineOffset = 0;
    int lineFrames = 0;
    int dummySamples = 0;
    bool bootMode = false;
};

struct State : Registers {
    double headMm = 0.0;  // where the line sensor really is along X
    double feedMm = 0.0;  // how far the rollers have turned since the last sheet was fed
    bool sheetPresent = false;

    bool IsParked() const { return std::abs(headMm) < 0.1 && lamp == Lamp::Off && !motorsOn; }
};

}  // namespace VirtualInstrument
