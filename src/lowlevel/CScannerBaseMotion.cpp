// The commands of the two motors.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "lowlevel/HexConverter.h"
#include "platform/Clock.h"

#include <cstdlib>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using HexConverter::Int16ToString;
using std::chrono::milliseconds;

constexpr std::size_t kXColumn = 17;
constexpr std::size_t kYColumn = 25;

constexpr milliseconds kHomeSearchBudget{10000};
constexpr milliseconds kMoveReserve{3000};
constexpr milliseconds kMovePause{200};
constexpr milliseconds kMotorPowerPause{100};

// The axis with the longer way decides: one millisecond per microstep of X, or per two of Y.
milliseconds MoveBudget(MotorPosition from, MotorPosition to)
{
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    return milliseconds(dx > dy ? dx : dy / 2) + kMoveReserve;
}

std::string SetYCommand(int y)
{
    return "m Y 0000 " + Int16ToString(y);
}

}  // namespace

int RoundToInt(float value)
{
    return Truncate(value >= 0 ? value + 0.5f : value - 0.5f);
}

MotorPosition CScannerBase::GetXYPos()
{
    return WrapFailure(ErrorCode::Command, "GetXYPos failed \r\n", [&] {
        Send("I M");
        const std::string line = Expect("TOLM");
        return MotorPosition{HexConverter::StringToInt16(line, kXColumn),
                             HexConverter::StringToInt16(line, kYColumn)};
    });
}

void CScannerBase::SearchHome()
{
    WrapFailure(ErrorCode::Command, "SearchHome failed \r\n", [&] {
        Send(searchHomeVariant ? "m H 0019 0000" : "m H 0000 0000");
        Expect("AMH");
        Expect("ZMH", kHomeSearchBudget);
    });
}

void CScannerBase::SetYPos(int y)
{
    WrapFailure(ErrorCode::Command, "SetYPos failed \r\n", [&] {
        Send(SetYCommand(y));
        Expect("ZMY");
    });
}

void CScannerBase::SetYPosLenient(int y)
{
    std::string command;
    const auto failure = [&] { return "Set Y Pos failed \r\n" + command + "\r\n"; };
    WrapFailure(ErrorCode::Command, failure, [&] {
        command = SetYCommand(y);
        Send(command);
        Expect("");
    });
}

void CScannerBase::SetMotPwr(MotorPower power)
{
    WrapFailure(ErrorCode::Command, "SetMotPwr failed \r\n", [&] {
        if (power == MotorPower::On) {
            Send("m T 00ff 00b2");
            Expect("ZMT");
        } else {
            Send("m T 0000 0000");
            Expect("ZMT");
            Send("m F 0000 0000");
            Expect("ZMF");
        }
        Platform::Sleep(kMotorPowerPause);
    });
}

void CScannerBase::MoveAbsXy(int x, int y)
{
    std::string command;
    const auto failure = [&] { return "MoveAbsXy failed \r\n" + command + "\r\n"; };
    WrapFailure(ErrorCode::Command, failure, [&] {
        const MotorPosition start = GetXYPos();
        command = "M A " + Int16ToString(x) + ' ' + Int16ToString(y);
        Platform::Sleep(kMovePause);
        Send(command);
        ++movesAndScansSent;
        Expect("AM");
        Expect("ZM", MoveBudget(start, {x, y}));
        Platform::Sleep(kMovePause);
    });
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
