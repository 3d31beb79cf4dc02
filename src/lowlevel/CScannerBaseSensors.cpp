// The scan settings, the sample timing that follows from them, and the line sensor's commands.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "lowlevel/HexConverter.h"
#include "lowlevel/transport/SerialUsb.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using HexConverter::Int16ToString;
using HexConverter::Int8ToString;

constexpr float kShortestPeriodMs = 6.848f;
constexpr float kScanParameterStepMs = 0.192f;
constexpr float kIntegrationStepMs = 0.016f;
constexpr int kLongestPeriodMs = 10000;

constexpr int kMaxGain = 31;
constexpr int kMaxOffset = 127;
constexpr int kOffsetSignBit = 0x80;
constexpr std::string_view kChannels = "lmr";  // left, middle, right
constexpr std::size_t kLineFrameSize = 104;    // the diodes and two unused bytes

float SamplePeriodMs(const ScanSettings& settings)
{
    // Not all of the integration time adds to the period, and the share is not monotonic.
    const int time = settings.integrationTime;
    // The remainder makes the share jump: times 3, 4, 5 and 6 add -1, 1, 3 and 2 steps. A time of
    // 5 with scan parameter 0 thus gives 6.848 + 3 * 0.016 = 6.896 ms.
    const int addedSteps = time == 0 ? 0 : time - (4 - time % 3);
    return static_cast<float>(settings.scanParameter) * kScanParameterStepMs + kShortestPeriodMs +
           static_cast<float>(addedSteps) * kIntegrationStepMs;
}

}  // namespace

void CScannerBase::ApplyScanSettings(const ScanSettings& settings)
{
    // Stored first, because the calls below read the member and not the argument. The period and
    // rate that the caller passed in are replaced by computed ones. If a command fails, the member
    // already holds the new settings.
    scanSettings = settings;
    SetLineSensorIntegTime();
    scanSettings.samplePeriod = SamplePeriodMs(scanSettings);
    scanSettings.sampleRate = 1000.0f / scanSettings.samplePeriod;
    InitCmosLineSensor();
    SetCmosLineGainAndOffs(scanSettings.lineSensorGain, scanSettings.lineSensorOffset);
    SetNbrDummySamples(scanSettings.dummySamples);
    SwitchLight(true);
}

// Turns a wanted period into the scan parameter that comes nearest to it, and neither stores nor
// sends anything. With integration time 5, a period of 10 ms gives (10 - 6.848 - 0.08) / 0.192 =
// 16.
int CScannerBase::CheckSamplePeriod(int periodMs) const
{
    const auto period = static_cast<float>(periodMs);
    const float integrationMs = static_cast<float>(scanSettings.integrationTime) * kIntegrationStepMs;
    // Besides the upper limit, this keeps the parameter computed below from becoming negative.
    if (kShortestPeriodMs + integrationMs > period || periodMs > kLongestPeriodMs)
        throw TOLMException(ErrorCode::Inner, "integration time out of range \r\n");

    // The whole integration time is subtracted here, while SamplePeriodMs counts only a part of
    // it. The 16 of the example therefore leads to a period of 9.968 ms.
    const int parameter =
        Truncate((period - kShortestPeriodMs - integrationMs) / kScanParameterStepMs + 0.5f);
    // This limit is met before the longest period is: without integration time it refuses periods
    // from about 6.3 seconds upwards.
    if (parameter > INT16_MAX)
        throw TOLMException(ErrorCode::Inner, "integration time too high \r\n");
    return parameter;
}

void CScannerBase::SetLineSensorIntegTime()
{
    WrapFailure(ErrorCode::Command, "SetLine Sensor IntegTime failed \r\n", [&] {
        Send("S t " + Int16ToString(scanSettings.integrationTime));
        Expect("ZS");
    });
}

void CScannerBase::SetNbrDummySamples(int count)
{
    WrapFailure(ErrorCode::Command, "SetNbrDummySamples failed \r\n", [&] {
        CheckNotNegative(count);
        Send("S d " + Int16ToString(count));
        Expect("ZSd");
    });
}

void CScannerBase::InitCmosLineSensor()
{
    WrapFailure(ErrorCode::Command, "Init CmosLineSensor failed \r\n", [&] {
        Send("T I 0000");
        // Both replies are awaited, in this order, before the next command goes out.
        Expect("ATI");
        Expect("ZTI");
    });
}

void CScannerBase::SetCmosLineGainAndOffs(int gain, int offset)
{
    // Tested before anything is sent, so a refused value leaves the sensor as it was.
    if (!IsWithin(gain, 0, kMaxGain) || !IsWithin(offset, -kMaxOffset, kMaxOffset))
        throw TOLMException(ErrorCode::Inner, "gain or offs for CMOS line sensor out of range");

    WrapFailure(ErrorCode::Command, "SetCmosLineGainAndOffs failed \r\n", [&] {
        Send("T S 0000");
        Expect("ATS");
        Expect("ZTS");

        // The offset travels as sign and magnitude, not as two's complement: -5 becomes 0x85 and 5
        // becomes 0x05. The limit of 127 keeps the magnitude clear of the sign bit.
        const int signAndMagnitude = offset < 0 ? kOffsetSignBit | -offset : offset;
        for (const char channel : kChannels) {
            Send(std::string("T ") + channel + ' ' + Int8ToString(signAndMagnitude) + Int8ToString(gain));
            Expect("AT");
            Expect("ZT");
        }
    });
}

void CScannerBase::MeasureCmosSensor(std::span<ScanRecord> records)
{
    WrapFailure(ErrorCode::Command, "Measure CMOS sensor failed \r\n", [&] {
        // The number announced here must equal the number of frames read below, so both come from
        // the same span.
        Send("T n " + Int16ToString(std::ssize(records)));
        Expect("AT");
        Expect("ZT");

        Send("T M " + Int16ToString(scanSettings.integrationTime));
        Expect("ATM");
        ExpectMarker("LINE");
        for (ScanRecord& record : records) {
            std::array<std::uint8_t, kLineFrameSize> frame{};
            Link().ReadBinary(frame, kReplyBudget);
            // Only the diodes are kept, and the other fields of the record stay untouched.
            std::copy_n(frame.begin(), kDiodeCount, record.lineSensorRaw.begin());
        }
        ExpectMarker("END");
    });
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
