// Moves and straight-line scans, in millimetres.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Text.h"

#include <cmath>
#include <limits>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// The instrument counts each axis in a signed 16-bit number, and so takes its timer values.
constexpr int kLowestCount = std::numeric_limits<std::int16_t>::min();
constexpr int kHighestCount = std::numeric_limits<std::int16_t>::max();
constexpr int kHighestField = std::numeric_limits<std::uint16_t>::max();

// The longest timer value, 32767, means about 1.57 seconds per microstep.
constexpr float kTimerTickUs = 48;
constexpr float kSlowestStepsPerSecond = 0.01f;  // too slow for any timer value: the axis stands still

// How far the samples reach beyond their count, in sampling distances.
constexpr float kLastSampleReach = 0.45f;

[[noreturn]] void FailOutOfReach(char axis, float mm)
{
    throw TOLMException(ErrorCode::Command, Concat(axis, " position out of range: ", mm, " mm \r\n"));
}

// The commands refuse what no 16-bit field holds. But the upper half of a field would be taken for a negative
// count, and send the motor far the other way.
int ToMicrosteps(char axis, float mm, float microstepMm)
{
    // With microsteps of 0.01 mm, 400 mm gives 40000 steps, which a signed field would read as
    // -25536. Numbers that exceed even the unsigned field are returned unchanged, for the command
    // to refuse.
    const int steps = RoundToInt(mm / microstepMm);
    if (IsWithin(steps, kHighestCount + 1, kHighestField))
        FailOutOfReach(axis, mm);
    return steps;
}

void RequireInReach(char axis, float mm, float microstepMm)
{
    // Stricter than ToMicrosteps, because a scan sends only timers and a count. No later command
    // carries the target and could refuse it.
    if (!IsWithin(RoundToInt(mm / microstepMm), kLowestCount, kHighestCount))
        FailOutOfReach(axis, mm);
}

// The ticks between two microsteps; 0 stands still.
int TimerFor(float stepsPerSecond)
{
    // At 1000 steps per second a step lasts 1000 us, or 20.8 ticks, which becomes 21. A negative
    // speed gives a negative timer, and the sign is the direction.
    const int timer = RoundToInt(1 / stepsPerSecond * 1'000'000 / kTimerTickUs);
    return std::abs(timer) > kHighestCount ? 0 : timer;
}

struct AxisMove {
    // Signed: the direction of the axis follows from it.
    float distanceMm;
    float microstepMm;
};

struct Pace {
    int leadingTimer;
    int laggingTimer;
    float speedMmPerSecond;  // along the leading axis; a whole timer value only comes near the target
};

// Sets the leading axis to the target speed as nearly as a whole timer allows, then derives the
// other axis from the speed really reached, so that the line keeps its slope. The target must be
// fast enough for a timer other than 0, by which the speed is divided.
Pace PaceFor(AxisMove leading, AxisMove lagging, float targetSpeed)
{
    const int timer = TimerFor(targetSpeed / leading.microstepMm);
    // For 10 mm/s and microsteps of 0.01 mm the timer is 21, and 0.01 mm in 1008 us is about 9.92
    // mm/s.
    const float speed = leading.microstepMm / (static_cast<float>(timer) * 0.000001f * kTimerTickUs);

    // A scan of zero length has no slope at all.
    float laggingRate = lagging.distanceMm / std::abs(leading.distanceMm) * speed / lagging.microstepMm;
    // The negated comparison also catches the NaN that 0 / 0 yields for a scan of zero length. The
    // replacement rate is so slow that TimerFor turns it into 0.
    if (!(std::abs(laggingRate) >= kSlowestStepsPerSecond))
        laggingRate = kSlowestStepsPerSecond;

    // The speed is kept positive, so the leading timer gets its sign here. The lagging one has it
    // already from its distance.
    return {leading.distanceMm < 0 ? -timer : timer, TimerFor(laggingRate), speed};
}

struct ScanPlan {
    int timerX;
    int timerY;
    int count;
    float samplingDistanceMm;
};

ScanPlan PlanScan(AxisMove x, AxisMove y, float samplingDistanceMm, const ScanSettings& settings)
{
    // The axis with the longer way leads, and X leads when both are equal.
    const bool yLeads = std::abs(y.distanceMm) > std::abs(x.distanceMm);
    const AxisMove leading = yLeads ? y : x;
    const Pace pace = PaceFor(leading, yLeads ? x : y, samplingDistanceMm / settings.samplePeriod * 1000);

    // Count and distance use the speed reached, not the one wanted. For 100 mm at 9.92 mm/s and a
    // period of 10 ms that is 1008 samples, 0.0992 mm apart.
    const float count = std::abs(leading.distanceMm) / pace.speedMmPerSecond * settings.sampleRate;
    const float achievedMm = settings.samplePeriod * pace.speedMmPerSecond / 1000;
    // The count is cut off when Y leads and rounded when X leads: 1007.6 gives 1007 here and 1008
    // below.
    if (yLeads)
        return {pace.laggingTimer, pace.leadingTimer, Truncate(count), achievedMm};
    return {pace.leadingTimer, pace.laggingTimer, RoundToInt(count), achievedMm};
}

// The header's fields of one direction.
struct HeaderFields {
    // References into a ScanHeader, so that one piece of code serves both directions. They must
    // not outlive the header.
    float &startX, &startY, &endX, &endY, &startTime, &endTime;
    int& count;
    float &samplingDist, &rampDist;
};

HeaderFields FieldsOf(ScanHeader& header, ScanDirection direction)
{
    switch (direction) {
    case ScanDirection::Forward:
        // The values are bound by position and must keep the order of the members in HeaderFields.
        return {header.fwdPosX1,   header.fwdPosY1,        header.fwdPosX2,
                header.fwdPosY2,   header.fwdStartTime,    header.fwdEndTime,
                header.samplesFwd, header.fwdSamplingDist, header.fwdRampUpDnDist};
    case ScanDirection::Reverse:
        return {header.revPosX1,   header.revPosY1,        header.revPosX2,
                header.revPosY2,   header.revStartTime,    header.revEndTime,
                header.samplesRev, header.revSamplingDist, header.revRampUpDnDist};
    }
    throw TOLMException(ErrorCode::Inner, "unexpected mode ScanToXyPos");
}

void Clear(const HeaderFields& fields)
{
    // The struct is const, but its references are not, so this writes to the header itself.
    fields.startX = fields.startY = fields.endX = fields.endY = fields.startTime = fields.endTime = 0;
    fields.samplingDist = fields.rampDist = 0;
    fields.count = 0;
}

}  // namespace

PositionMm CScanner::GetXYPosMm()
{
    const MotorParameters& motors = GetCalibrationRecord().MotorParam;
    const MotorPosition steps = GetXYPos();
    return {static_cast<float>(steps.x) * motors.microstepXMm,
            static_cast<float>(steps.y) * motors.microstepYMm};
}

void CScanner::MoveAbsXyMm(float x, float y)
{
    const MotorParameters& motors = GetCalibrationRecord().MotorParam;
    // Both axes are converted before the move is sent, so a Y out of range also keeps X from
    // moving.
    const int stepsX = ToMicrosteps('X', x, motors.microstepXMm);
    const int stepsY = ToMicrosteps('Y', y, motors.microstepYMm);
    MoveAbsXy(stepsX, stepsY);
}

float CScanner::GetYReachMm() const
{
    return static_cast<float>(kHighestCount) * GetCalibrationRecord().MotorParam.microstepYMm;
}

void CScanner::SetYPosMm(float y)
{
    SetYPos(ToMicrosteps('Y', y, GetCalibrationRecord().MotorParam.microstepYMm));
}

void CScanner::ScanToXyPos(float x, float y, ScanDirection direction)
{
    const MotorParameters& motors = GetCalibrationRecord().MotorParam;
    // The checks come before the lamp, the header and the motors are touched.
    RequireInitialised();
    RequireInReach('X', x, motors.microstepXMm);
    RequireInReach('Y', y, motors.microstepYMm);

    SetStatusLed(StatusLed::Blue);
    const PositionMm start = GetXYPosMm();
    const ScanPlan plan = PlanScan({x - start.x, motors.microstepXMm}, {y - start.y, motors.microstepYMm},
                                   targetSamplingDistance, scanSettings);

    const HeaderFields fields = FieldsOf(header, direction);
    const bool forward = direction == ScanDirection::Forward;
    fields.startX = start.x;
    fields.startY = start.y;
    fields.startTime = ElapsedSeconds();
    // Reverse records go behind those of the forward scan, whose count must therefore still be in
    // the header.
    MeasureMoving(forward ? 0 : header.samplesFwd, plan.count, plan.timerX, plan.timerY);
    fields.endTime = ElapsedSeconds();
    fields.count = plan.count;

    const PositionMm end = GetXYPosMm();
    // Positive for a forward scan towards larger X and for a reverse scan back again. Only X
    // counts here.
    const float travelMm = forward ? end.x - start.x : start.x - end.x;
    fields.endX = end.x;
    fields.endY = end.y;
    fields.samplingDist = plan.samplingDistanceMm;
    // What the samples do not cover is left for the ramps. A travel of 105 mm with 1008 samples of
    // 0.0992 mm leaves 105 - 1008.45 * 0.0992, about 4.96 mm.
    fields.rampDist =
        travelMm - (static_cast<float>(plan.count) + kLastSampleReach) * plan.samplingDistanceMm;

    // A new forward scan starts a new pair, so the reverse values of the previous one must not
    // remain beside it.
    if (forward)
        Clear(FieldsOf(header, ScanDirection::Reverse));
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
