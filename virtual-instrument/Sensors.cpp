/*
 * Turns what the scene shows into raw sensor counts. For the spectrometer, LightFromSpot weighs
 * the inks under a moving round spot, and ReadSpectrometer applies exposure, saturation, dark
 * level and noise. For the line sensor, ViewOfLineSensor averages the brightness under each diode
 * over the travel, and ReadLineSensor applies lamp, gain, offset and noise. Both walk the list
 * that Scene::Cut returns, which the next Cut overwrites, so one list is used up before another is
 * asked for.
 */
#include "virtual-instrument/Sensors.h"

#include <algorithm>
#include <cmath>

namespace VirtualInstrument {
namespace {

constexpr double kSpotRadiusMm = 1.75;
constexpr double kReadNoise = 3.0;           // counts
constexpr double kNoisePerCount = 3e-4;      // the lamp's flicker and the shot noise
constexpr double kDiodeNoise = 0.7;          // counts
constexpr double kDiodeCountsPerTick = 9.0;  // from a perfect white, per tick of integration time
constexpr int kDiodeReadOutTicks = 2;        // the diodes go on collecting while they are read
constexpr double kDiodeUvResponse = 0.05;
constexpr int kLineCutsPerSweep = 5;

// The spot as chords along the motion, at the nodes of the Gauss-Chebyshev rule. Lengths are in radii.
struct Chord {
    double across;
    double halfLength;
    double weight;
};
constexpr double kCos30 = 0.8660254037844386;
// The weights add up to 1, so a spot on a single ink gets exactly that ink's response. Half
// lengths follow from the circle: at 0.5 across, half the chord is the root of 0.75.
constexpr Chord kChords[] = {{-kCos30, 0.5, 1.0 / 12},
                             {-0.5, kCos30, 1.0 / 4},
                             {0.0, 1.0, 1.0 / 3},
                             {0.5, kCos30, 1.0 / 4},
                             {kCos30, 0.5, 1.0 / 12}};

// A fixed pattern between 0 and 1, for the differences from one cell of a sensor to the next.
constexpr double Unevenness(int cell, int pattern)
{
    // Cell 1 with pattern 7 gives 24 / 30 = 0.8, hence a dark level of 850 + 100 * 0.8 = 930 for
    // that pixel.
    return (cell * cell * pattern + cell * 17) % 31 / 30.0;
}

template <std::size_t Count>
constexpr std::array<double, Count> Uneven(double lowest, double highest, int pattern)
{
    std::array<double, Count> values{};
    for (std::size_t cell = 0; cell < Count; ++cell)
        values[cell] = lowest + (highest - lowest) * Unevenness(static_cast<int>(cell), pattern);
    return values;
}

constexpr auto kPixelDark = Uneven<kPixelCount>(850.0, 950.0, 7);
constexpr auto kDiodeDark = Uneven<kDiodeCount>(6.0, 9.0, 5);
constexpr auto kDiodeGain = Uneven<kDiodeCount>(0.8, 1.0, 11);

int Digitise(double value, double maximum)
{
    // Adding a half before the cast rounds to the nearest count. Clamping comes first because
    // casting a value beyond int's range is undefined: 254.6 gives 255, 300 is held at 255 for a
    // diode, and -2 gives 0.
    return static_cast<int>(std::clamp(value + 0.5, 0.0, maximum));
}

// A moving chord weighs the line that it sweeps like a trapezium. This is the share up to `position`.
double SweptShare(double position, double halfChord, double halfTravel)
{
    const auto ramp = [](double x) { return x > 0.0 ? x * x : 0.0; };
    const double outer = halfChord + halfTravel;
    const double inner = halfChord - halfTravel;
    return (ramp(position + outer) - ramp(position + inner) - ramp(position - inner)) /
           (8.0 * halfChord * halfTravel);
}

// In counts per second at lamp level 1.
Pixels LightFromSpot(Scene& scene, Point centre, Sweep sweep, Lamp lamp)
{
    constexpr double kLeastTravelMm = 0.001;
    const double travel = std::sqrt(sweep.travel.x * sweep.travel.x + sweep.travel.y * sweep.travel.y);
    // A standing head has no direction, so x is taken, and the least travel below keeps SweptShare
    // from dividing by zero.
    const Point along =
        travel > kLeastTravelMm ? Point{sweep.travel.x / travel, sweep.travel.y / travel} : Point{1.0, 0.0};
    const double halfTravel = std::max(travel, kLeastTravelMm) / 2.0;

    // Most samples see a single ink, so shares are gathered until the ink changes.
    Pixels light{};
    const Response* gathering = nullptr;
    double gathered = 0.0;
    // Books the gathered share on the old ink, pixel by pixel, then starts on the next. Comparing
    // pointers is enough, as a surface keeps one response per ink.
    const auto changeTo = [&](const Response* next) {
        if (gathering) {
            const Pixels& response = lamp == Lamp::Uv ? gathering->uv : gathering->white;
            for (int pixel = 0; pixel < kPixelCount; ++pixel)
                light[pixel] += gathered * response[pixel];
        }
        gathering = next;
        gathered = 0.0;
    };

    for (const Chord& chord : kChords) {
        const double halfChord = chord.halfLength * kSpotRadiusMm;
        const double reach = halfChord + halfTravel;
        const double across = chord.across * kSpotRadiusMm;
        // Goes along the motion by `position` and sideways by `across`.
        const auto at = [&](double position) {
            return Point{centre.x + position * along.x - across * along.y,
                         centre.y + position * along.y + across * along.x};
        };
        double before = 0.0;
        for (const Scene::Stretch& stretch : scene.Cut(sweep.head, at(-reach), at(reach))) {
            if (stretch.response != gathering)
                changeTo(stretch.response);
            // Turns a stretch's end from 0..1 into a distance from the chord's centre: 0.75 lies
            // at half the reach. The stretch then counts with the difference between its end's
            // share and the one before.
            const double share = SweptShare((2.0 * stretch.end - 1.0) * reach, halfChord, halfTravel);
            gathered += chord.weight * (share - before);
            before = share;
        }
    }
    // Books the last ink, which no change of ink has done.
    changeTo(nullptr);
    return light;
}

}  // namespace

void ReadSpectrometer(Scene& scene, const Model& model, Sweep sweep, Light light, Time exposure, Noise& noise,
                      std::span<char, 2 * kPixelCount> counts)
{
    constexpr double kFullWell = 80'000.0;
    const Pixels rates = LightFromSpot(scene, model.spectrometerOffsetMm, sweep, light.lamp);
    const double dose = light.level * std::chrono::duration<double>(exposure).count();
    for (int pixel = 0; pixel < kPixelCount; ++pixel) {
        // The well fills before the detector's response is applied, so longer exposures add
        // nothing beyond it.
        const double signal = DetectorResponse(std::min(rates[pixel] * dose, kFullWell));
        // A signal of 10000 counts has a deviation of 3 + 3 = 6 counts.
        const double deviation = kReadNoise + kNoisePerCount * signal;
        const int count = Digitise(kPixelDark[pixel] + signal + deviation * noise.Next(), 0xFFFF);
        counts[2 * pixel] = static_cast<char>(count >> 8);
        counts[2 * pixel + 1] = static_cast<char>(count);
    }
}

std::array<double, kDiodeCount> ViewOfLineSensor(Scene& scene, Sweep sweep)
{
    // The steps of brightness from one diode to the next; an edge is shared by the two diodes around it.
    std::array<double, kDiodeCount + 2> steps{};
    // With the head at rest all cuts would be alike, so one will do.
    const int cutCount = sweep.travel.x == 0.0 && sweep.travel.y == 0.0 ? 1 : kLineCutsPerSweep;
    for (int cut = 0; cut < cutCount; ++cut) {
        // Centres the cuts in equal parts of the travel: five lie at -0.4, -0.2, 0, 0.2 and 0.4 of
        // it.
        const double phase = (cut + 0.5) / cutCount - 0.5;
        const Point head = {sweep.head.x + phase * sweep.travel.x, sweep.head.y + phase * sweep.travel.y};
        double edge = 0.0;
        double before = 0.0;
        for (const Scene::Stretch& stretch :
             scene.Cut(head, {0.0, kLineSensorLengthMm / 2.0}, {0.0, -kLineSensorLengthMm / 2.0})) {
            const double step = (stretch.response->brightness - before) / cutCount;
            const int diode = static_cast<int>(edge);
            // An edge at 10.25 with a step of 0.8 gives diode 10 a share of 0.6 and diode 11 the
            // other 0.2. The spare places at the end of `steps` take what falls past the last
            // diode.
            steps[diode] += step * (diode + 1 - edge);
            steps[diode + 1] += step * (edge - diode);
            before = stretch.response->brightness;
            // Set last, because the end of one stretch is the edge of the next.
            edge = stretch.end * kDiodeCount;
        }
    }

    std::array<double, kDiodeCount> view;
    double brightness = 0.0;
    // The running sum turns steps back into brightness.
    for (int diode = 0; diode < kDiodeCount; ++diode)
        view[diode] = brightness += steps[diode];
    return view;
}

void ReadLineSensor(Scene& scene, const Registers& settings, Sweep sweep, Light light, Noise& noise,
                    std::span<char, kDiodeCount> counts)
{
    constexpr double kGainPerStep = 1.0 / 16;
    const std::array<double, kDiodeCount> view = ViewOfLineSensor(scene, sweep);
    // At level 1 of the white lamp, integration time 8 and gain 0, a perfect white gives 9 * 10 =
    // 90 counts before the diode's own gain. A gain setting of 16 doubles that.
    const double white = light.level * (light.lamp == Lamp::Uv ? kDiodeUvResponse : 1.0) *
                         kDiodeCountsPerTick * (settings.integrationTime + kDiodeReadOutTicks) *
                         (1.0 + kGainPerStep * settings.lineGain);
    for (int diode = 0; diode < kDiodeCount; ++diode) {
        const double dark = kDiodeDark[diode] + settings.lineOffset;
        const double signal = white * kDiodeGain[diode] * view[diode];
        counts[diode] = static_cast<char>(Digitise(dark + signal + kDiodeNoise * noise.Next(), 0xFF));
    }
}

}  // namespace VirtualInstrument
