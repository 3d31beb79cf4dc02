/*
 * Plays a scan as a stream of fixed-size records, and a line sensor measurement as a series of
 * frames. Scan turns timer values into microsteps per sample, asks HeadAfter where the head is at
 * each sample, and lets TakeSample fill a record from both sensors. The head itself stays at the
 * start of the scan until Step moves it once at the end. Simulated time advances with each record
 * or frame, and the lamp's drift follows it.
 */
#include "virtual-instrument/Processor.h"

#include <algorithm>
#include <cmath>

namespace VirtualInstrument {
namespace {

using namespace std::chrono_literals;

constexpr Time kMotorTick = 48us;
constexpr int kFirstStepCount = 1000;  // of a scan's counters; only their differences mean anything
constexpr std::size_t kLineFrameSize = 104;
constexpr Time kLineFrameTime = 2ms;

std::string Marker(const std::string& name)
{
    return "\x1BTOLM-" + name;
}

// With delay 1, integration time 7 gives 7 + 1 - 4 = 4 exposure ticks, so 6848 + 192 + 64 = 7104
// us. Time 8 gives 6 ticks but time 9 only 5.
Time SamplePeriod(int delay, int integrationTime)
{
    // The line sensor's exposure begins on a three-phase clock, which makes its share uneven.
    const int exposureTicks = integrationTime == 0 ? 0 : integrationTime + integrationTime % 3 - 4;
    return 6848us + delay * 192us + exposureTicks * 16us;
}

// A timer value is the signed number of ticks from one microstep to the next; 0 stands still.
double StepsPerSample(int field, Time period)
{
    // The cast restores the sign, so 0xFFFF runs backwards at one tick per step. Timer 10 is 480
    // us per step, or 14.8 steps in a period of 7104 us.
    const int timer = static_cast<std::int16_t>(field);
    return timer == 0 ? 0.0
                      : static_cast<double>(period.count()) / static_cast<double>(timer * kMotorTick.count());
}

// Low byte first, unlike the pixel counts: 1000 is stored as E8 03. Higher bits are dropped.
void PutWord(std::string& record, std::size_t at, int value)
{
    record[at] = static_cast<char>(value);
    record[at + 1] = static_cast<char>(value >> 8);
}

// A view into the record's own storage, without a bounds check; the string must outlive it and
// keep its size.
template <std::size_t Size>
std::span<char, Size> Field(std::string& record, std::size_t at)
{
    return std::span<char, Size>(record.data() + at, Size);
}

}  // namespace

void Processor::Scan(const Fields& fields)
{
    const int count = fields[0];
    const Time period = SamplePeriod(fields[1], registers.integrationTime);
    const Point speed = {StepsPerSample(fields[2], period), StepsPerSample(fields[3], period)};
    const bool moving = fields[2] != 0 || fields[3] != 0;
    const bool hasSyncWords = model.firmware != Firmware::V00_03 && model.firmware != Firmware::V00_06;

    // Rounds the total from the start of the scan, so errors do not add up: 14.8 steps per sample
    // give 15, 30, 44.
    const auto stepsAt = [&](int sample) {
        return Steps{static_cast<int>(std::lround(sample * speed.x)),
                     static_cast<int>(std::lround(sample * speed.y))};
    };

    SendLine("AS");
    SendLine(Marker("SCAN"));
    for (int dummy = 0; dummy < registers.dummySamples; ++dummy)
        Send(TakeSample({head, {}}, {head, {}}, period));

    for (int sample = 0; sample < count; ++sample) {
        const Steps steps = stepsAt(sample);
        const Point here = HeadAfter(steps);
        const Point next = HeadAfter(stepsAt(sample + 1));
        // Against a stop both places are equal, so the travel is 0 while the counters below run
        // on.
        const Point travel = {next.x - here.x, next.y - here.y};
        // The spectrometer is read out one sample later than the counters and the line sensor.
        std::string record = TakeSample({here, travel}, {next, travel}, period);
        // Both directions count upwards: 15 steps back also give 1015.
        PutWord(record, Record::kStepsX, kFirstStepCount + std::abs(steps.x));
        PutWord(record, Record::kStepsY, kFirstStepCount + std::abs(steps.y));
        if (hasSyncWords) {
            // Counts down to 1 at the last sample, with the complement at the tail: 3 goes with
            // 0xFFFC.
            PutWord(record, Record::kHeadSync, count - sample);
            PutWord(record, Record::kTailSync, ~(count - sample));
        }
        Send(std::move(record));
        output.back().record = sample;
        if (moving)
            scene.CountMovingSample();
    }

    // Must wait until the loop is done, since HeadAfter measures from the unmoved head.
    Step(stepsAt(count));
    SendLine(Marker("END"));
}

void Processor::MeasureLineSensor(const Fields& fields)
{
    // A copy, so that the integration time holds for this measurement alone.
    Registers settings = registers;
    settings.integrationTime = fields[0];

    SendLine("ATM");
    SendLine(Marker("LINE"));
    for (int i = 0; i < registers.lineFrames; ++i) {
        std::string frame(kLineFrameSize, '\0');
        ReadLineSensor(scene, settings, {head, {}}, CurrentLight(), noise, Field<kDiodeCount>(frame, 0));
        time += kLineFrameTime;
        Send(std::move(frame));
    }
    SendLine(Marker("END"));
}

std::string Processor::TakeSample(Sweep lineSensor, Sweep spectrometer, Time period)
{
    // Taken once, before time advances, so both sensors see the same light within a sample.
    const Light light = CurrentLight();
    std::string record(Record::kSize, '\0');
    ReadLineSensor(scene, registers, lineSensor, light, noise, Field<kDiodeCount>(record, Record::kDiodes));
    ReadSpectrometer(scene, model, spectrometer, light, period, noise,
                     Field<2 * kPixelCount>(record, Record::kPixels));
    time += period;
    timeSpentScanning += period;
    return record;
}

Light Processor::CurrentLight() const
{
    constexpr double kGreatestDrift = 0.1;

    double strength = 0.0;
    if (registers.lamp == Lamp::White && !model.defects.deadLamp)
        strength = model.lampStrength;
    else if (registers.lamp == Lamp::Uv && model.Has(Option::kUvLamp) && !model.defects.deadUvLamp)
        strength = model.uvLampStrength;

    // An LED shines at setting 0 already, and gains less and less from more current.
    const double current = registers.lampCurrent;
    // Setting 100 gives 1 + 100 * (0.0115 - 0.0006) = 2.09.
    const double drive = 1.0 + current * (0.0115 - 6e-6 * current);
    const double drift = model.lampDriftPerSecond * std::chrono::duration<double>(time - lampOnSince).count();
    return {registers.lamp, strength * drive * (1.0 + std::clamp(drift, -kGreatestDrift, kGreatestDrift))};
}

}  // namespace VirtualInstrument
