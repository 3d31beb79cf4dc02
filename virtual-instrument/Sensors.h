// The spectrometer and the line sensor: from what lies under the head to counts.
#pragma once

#include "virtual-instrument/Clock.h"
#include "virtual-instrument/Noise.h"
#include "virtual-instrument/Scene.h"
#include "virtual-instrument/State.h"

#include <array>
#include <cstdint>
#include <span>

namespace VirtualInstrument {

struct Light {
    Lamp lamp = Lamp::Off;
    double level = 0.0;  // 1 at current 0
};

// Half-way through a sample the head is at `head`; during it, it moves by `travel`.
struct Sweep {
    Point head;
    Point travel;
};

// Big-endian, as the spectrometer's converter delivers them.
void ReadSpectrometer(Scene& scene, const Model& model, Sweep sweep, Light light, Time exposure, Noise& noise,
                      std::span<char, 2 * kPixelCount> counts);

// The brightness under each diode. Diode 0 is on the high-Y side.
std::array<double, kDiodeCount> ViewOfLineSensor(Scene& scene, Sweep sweep);

void ReadLineSensor(Scene& scene, const Registers& settings, Sweep sweep, Light light, Noise& noise,
                    std::span<char, kDiodeCount> counts);

}  // namespace VirtualInstrument
