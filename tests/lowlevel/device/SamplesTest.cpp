// Line-sensor values and positions, from scans that are written into the device object by hand.
#include "lowlevel/CScanner.h"

#include "Records.h"
#include "support/Failure.h"

#include <climits>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using testing::Each;
using testing::FloatEq;

constexpr auto kForward = ScanDirection::Forward;
constexpr auto kReverse = ScanDirection::Reverse;

TEST(LineSensor, DimDiodeIsAmplifiedNoMoreThanAHalfBrightOne)
{
    std::vector<ScanRecord> dark = EvenRecords(2, 0, 8);
    dark[1].lineSensorRaw.fill(12);
    std::vector<ScanRecord> white = EvenRecords(2, 0, 160);
    white[0].lineSensorRaw[0] = 210;
    white[1].lineSensorRaw[0] = 250;  // only the first record sets the floor
    white[0].lineSensorRaw[1] = white[1].lineSensorRaw[1] = 70;

    LineSensorReference reference;
    reference.ComputeDarkOffsets(dark);
    reference.ComputeWhiteGains(white);
    DiodeValues line;
    reference.NormalizeLine(EvenRecords(1, 0, 70)[0].lineSensorRaw, line);
    EXPECT_FLOAT_EQ(line[0], 60 / 220.0f);
    EXPECT_FLOAT_EQ(line[1], 60 / 100.0f);
    EXPECT_FLOAT_EQ(line[101], 60 / 150.0f);

    reference.ResetGains();
    reference.NormalizeLine(EvenRecords(1, 0, 61)[0].lineSensorRaw, line);
    EXPECT_THAT(line, Each(FloatEq(0.2f)));
}

// 40 samples forward from (10, 5) and 40 back from (40, 6), 0.5 mm apart in X and 1/16 mm in Y.
class LastScan : public testing::Test {
protected:
    LastScan()
    {
        scanner.GetCalibrationRecord().MotorParam = {1.0f / 16, 1.0f / 32, 0, 0};
        header = {.fwdPosX1 = 10,
                  .fwdPosY1 = 5,
                  .fwdPosY2 = 8,
                  .revPosX1 = 40,
                  .revPosY1 = 6,
                  .revPosY2 = 3,
                  .samplesFwd = 40,
                  .samplesRev = 40,
                  .staticSamples = 3};

        // Both counters wrap around in the forward scan.
        for (int i = 0; i < 80; ++i) {
            raw[i].xSteps = static_cast<std::uint16_t>(65'400 + 8 * i);
            raw[i].ySteps = static_cast<std::uint16_t>(65'500 + 2 * i);
            raw[i].lineSensorRaw.fill(255);
        }
    }

    void Normalize()
    {
        scanner.NormalizeLineSensor(kForward);
        scanner.NormalizeLineSensor(kReverse);
    }

    PositionMm PositionOf(int sample) const
    {
        return {scanner.GetSampleRecord(sample).posX, scanner.GetSampleRecord(sample).posY};
    }

    CScanner scanner;
    ScanHeader& header = scanner.GetScanHeader();
    std::span<ScanRecord> raw = scanner.GetRawRecords();
};

TEST_F(LastScan, PositionsCountFromTheStartOfEachDirection)
{
    scanner.GetCalibrationRecord().MotorParam.hysteresisXMm = 0.25f;
    scanner.GetCalibrationRecord().MotorParam.hysteresisYMm = 0.125f;
    Normalize();
    EXPECT_EQ(PositionOf(0), (PositionMm{10.25f, 5.125f}));
    EXPECT_EQ(PositionOf(32), (PositionMm{26.25f, 7.125f}));
    EXPECT_EQ(PositionOf(40), (PositionMm{39.75f, 5.875f}));
    EXPECT_EQ(PositionOf(72), (PositionMm{23.75f, 3.875f}));

    scanner.NormalizeLineSensor(ScanPart::Static);
    EXPECT_EQ(PositionOf(2), (PositionMm{10, 5}));
}

TEST_F(LastScan, EachPartTouchesOnlyItsOwnSamples)
{
    const auto normalized = [&](int sample) { return scanner.GetSampleRecord(sample).lineSensor[101] == 1; };

    EXPECT_FAILS(scanner.NormalizeLineSensor(ScanPart{3}), 14029,
                 "CMOS line normalization failed \r\nunexpected mode NormalizeLineSensorData");
    scanner.NormalizeLineSensor(kReverse);
    EXPECT_TRUE(!normalized(39) && normalized(40) && normalized(79) && !normalized(80));

    scanner.NormalizeSpectra(SpectraMode::Pair);
    EXPECT_FALSE(normalized(0));
    scanner.NormalizeSpectra(SpectraMode::Static);
    EXPECT_TRUE(normalized(2) && !normalized(3));

    EXPECT_FAILS(scanner.NormalizeLineSensor(ScanPart::Both), 0, "unexpected mode NormalizeScanPosition");
    EXPECT_TRUE(normalized(39));
}

TEST_F(LastScan, UnevenStepBetweenTheRampsIsATransferFailure)
{
    const struct {
        int sample;
        int steps;
        bool fails;
    } cases[] = {{20, 6, false}, {20, 12, false}, {20, 5, true},  {20, 13, true}, {20, -8, true},
                 {9, 30, false}, {10, 30, true},  {29, 30, true}, {30, 30, false}};

    for (const auto& step : cases) {
        SCOPED_TRACE(&step - cases);
        for (int i = 0; i < 40; ++i)
            raw[i].xSteps = static_cast<std::uint16_t>(8 * i + (i >= step.sample ? step.steps - 8 : 0));
        if (step.fails)
            EXPECT_FAILS(Normalize(), 14009, "incorrect order of scan positions \r\n");
        else
            EXPECT_NO_THROW(Normalize());
    }

    for (int i = 0; i < 40; ++i)
        raw[i].xSteps = i < 20 ? 0 : 100;
    EXPECT_NO_THROW(Normalize()) << "a scan along Y";
}

TEST_F(LastScan, NearestSampleOfEitherDirectionAndSensor)
{
    Normalize();
    EXPECT_EQ(scanner.GetXSample(20.2f, kForward, Sensor::Line), 20);
    EXPECT_EQ(scanner.GetXSample(20.25f, kForward, Sensor::Line), 21) << "a tie";
    EXPECT_EQ(scanner.GetXSample(29.8f, kReverse, Sensor::Line), 60);
    EXPECT_EQ(scanner.GetXSample(29.75f, kReverse, Sensor::Line), 61) << "a tie";
    EXPECT_EQ(scanner.GetXSample(10.5f, kForward, Sensor::Line), 3) << "the first three are never chosen";
    EXPECT_EQ(scanner.GetXSample(20 + 11.84f, kForward, Sensor::Spectrometer), 19);
    EXPECT_EQ(scanner.GetXSample(30 + 11.84f, kReverse, Sensor::Spectrometer), 59);

    EXPECT_FAILS(scanner.GetXSample(10.4f, kForward, Sensor::Line), 0, "GetXSample inaccurate");
    EXPECT_FAILS(scanner.GetXSample(39, kForward, Sensor::Line), 0, "GetXSample fwd out of range");
    for (const float beyond : {5.0f, NAN})
        EXPECT_FAILS(scanner.GetXSample(beyond, kReverse, Sensor::Line), 0,
                     "GetLineSensorPosition: invalid sample");

    scanner.GetSampleRecord(20).posX = INFINITY;
    EXPECT_FAILS(scanner.GetXSample(INFINITY, kForward, Sensor::Line), 0, "GetXSample inaccurate");
}

TEST_F(LastScan, PatchRangeLeavesOutTheEdgesAndIsInScanOrder)
{
    Normalize();
    EXPECT_EQ(scanner.GetPatchSampleRange(25, kForward, Sensor::Line, 9.2f), (SampleRange{26, 34}));
    EXPECT_EQ(scanner.GetPatchSampleRange(25, kReverse, Sensor::Line, 9.2f), (SampleRange{66, 74}));
}

TEST_F(LastScan, MachinePositionOfAFractionalSampleAndDiode)
{
    Normalize();
    EXPECT_EQ(scanner.GetMachinePosition(16.5f, 50.5f, kForward, Sensor::Line), (PositionMm{18.25f, 6}));
    EXPECT_EQ(scanner.GetMachinePosition(56.5f, 50.5f, kReverse, Sensor::Line), (PositionMm{31.75f, 5}));
    EXPECT_NEAR(scanner.GetMachinePosition(16, 0, kForward, Sensor::Line).y, 6 + 8.189, 0.001);
    EXPECT_NEAR(scanner.GetMachinePosition(16, 0, kForward, Sensor::Spectrometer).x, 18.5 + 11.84, 1e-5);
}

TEST_F(LastScan, NothingOutsideTheBuffersIsTouched)
{
    for (const int sample : {-1, 80, INT_MAX})
        EXPECT_FAILS(scanner.GetLineSensorPosition(sample), 0, "GetLineSensorPosition: invalid sample");
    for (const float sample : {-1.0f, 79.0f, 1e30f, NAN})
        EXPECT_FAILS(scanner.GetMachinePosition(sample, 0, kForward, Sensor::Spectrometer), 0);
    EXPECT_FAILS(scanner.GetSpmPosition(INT_MAX, kForward), 0);
    EXPECT_FAILS(scanner.GetSpmPosition(0, ScanDirection{2}), 0, "GetSpmPosition: wrong parameter");
    EXPECT_FAILS(scanner.GetSampleRecord(kMaxSamples), 0);

    const std::pair<int, int> impossible[] = {{-1, 5}, {5, -1}, {kMaxSamples, 1}, {INT_MAX, INT_MAX}};
    for (const auto& counts : impossible) {
        std::tie(header.samplesFwd, header.samplesRev) = counts;
        EXPECT_FAILS(scanner.GetSamples(), 0);
        EXPECT_FAILS(scanner.NormalizeLineSensor(kReverse), 14029);
        EXPECT_FAILS(scanner.NormalizeSpectra(SpectraMode::Pair), 14028);
        EXPECT_FAILS(scanner.GetXSample(20, kReverse, Sensor::Line), 0);
        EXPECT_FAILS(scanner.GetLineSensorPosition(kMaxSamples), 0);
    }

    header = {.samplesFwd = kMaxSamples};
    scanner.NormalizeLineSensor(kReverse);
    EXPECT_TRUE(scanner.GetSamples(kReverse).empty());
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
