/*
 * Carries out the motion commands by changing the head's place, the step counters and the
 * simulated time. HeadAfter predicts a place without changing anything and Step makes it real, so
 * moves and scans meet the same stops and defects. Counters and head are kept apart, because a
 * stuck or slipping motor still counts its steps.
 */
#include "virtual-instrument/Processor.h"

#include <algorithm>
#include <cmath>

namespace VirtualInstrument {
namespace {

using namespace std::chrono_literals;

constexpr Time kStepTimeX = 200us;
constexpr Time kStepTimeY = 100us;
constexpr Time kHomeSearchTime = 100ms;  // to creep on to the switch

// Against either end of the rail the motor slips, and the count runs on.
constexpr double kLeftStopMm = -6.0;
constexpr double kRightStopMm = 256.0;
constexpr double kWideRightStopMm = 359.0;
constexpr double kSlippedHomeSwitchMm = 5.0;

}  // namespace

void Processor::TellPosition(const Fields&)
{
    SendLine("TOLM Motor pos X:" + Hex(registers.countX, 4) + ", Y:" + Hex(registers.countY, 4));
}

void Processor::SearchHome(const Fields&)
{
    SendLine("AMH");
    time += kHomeSearchTime;
    if (model.defects.failingHomeSearch || model.defects.stuckMotor)
        return SendLine("E04 home switch not found");

    const double homeMm = model.defects.wrongHomePosition ? kSlippedHomeSwitchMm : 0.0;
    time += std::lround(std::abs(head.x - homeMm) / model.microstepMm.x) * kStepTimeX;
    head.x = homeMm;
    // The count restarts at 0 even where the switch has slipped, so later moves carry the 5 mm
    // error along.
    registers.countX = 0;
    SendLine("ZMH");
}

void Processor::DeclareY(const Fields& fields)
{
    // Renames the present place without moving anything; the next Move measures from here.
    registers.countY = static_cast<std::int16_t>(fields[0]);
}

// The current only holds the motors while they stand; they step without it too.
void Processor::SetMotorCurrent(const Fields& fields)
{
    registers.motorsOn = fields[0] != 0 || fields[1] != 0;
}

void Processor::Move(const Fields& fields)
{
    const Steps steps = {static_cast<std::int16_t>(fields[0]) - registers.countX,
                         static_cast<std::int16_t>(fields[1]) - registers.countY};
    SendLine("AM");
    // Both motors run at once and the longer run decides: 100 steps in X (20 ms) with 300 in Y (30
    // ms) take 30 ms.
    time += std::max(std::abs(steps.x) * kStepTimeX, std::abs(steps.y) * kStepTimeY);
    Step(steps);
    SendLine("ZM");
}

Point Processor::HeadAfter(Steps steps) const
{
    const double x = model.defects.stuckMotor ? head.x : head.x + steps.x * model.microstepMm.x;
    return {std::clamp(x, kLeftStopMm, model.Has(Option::kWide) ? kWideRightStopMm : kRightStopMm),
            head.y + steps.y * model.microstepMm.y / model.defects.yScale};
}

void Processor::Step(Steps steps)
{
    head = HeadAfter(steps);
    // Counts the full steps even where the head was held, wrapping at 16 bits: 32767 plus 1 gives
    // -32768.
    registers.countX = static_cast<std::int16_t>(registers.countX + steps.x);
    registers.countY = static_cast<std::int16_t>(registers.countY + steps.y);
    scene.RollTo(head.y);
}

}  // namespace VirtualInstrument
