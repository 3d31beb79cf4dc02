// Initialisation and the calibration procedures, against the virtual instrument.
#include "lowlevel/CScanner.h"

#include "Records.h"
#include "lowlevel/calibration/FlashImage.h"
#include "support/Failure.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/backend/Bench.h"
#include "virtual-instrument/sheets/Inks.h"

#include <cmath>
#include <functional>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using namespace VirtualInstrument;
using testing::StartsWith;

const std::string kNotInitialised = "wrong operating sequence: scanner not initialized before scan \r\n";

// The commands in one line. Those of the block reads and of the scan set-up are each told by one word, and
// the lamp current, which depends on the lamp, is left out.
std::string Story(Instrument& instrument)
{
    std::string story;
    for (std::string command : instrument.Commands()) {
        if (command.starts_with("T ") || command.starts_with("S d") ||
            (command.starts_with("b ") && command != "b 2 0000 0080"))
            continue;
        if (command.starts_with("b "))
            command = "load";
        else if (command.starts_with("S t"))
            command = "setup";
        else if (command.starts_with("L "))
            command.resize(3);
        else if (command.starts_with("S g") && command.ends_with(" 0010 0000 0000"))
            command = "take " + command.substr(7, 1);
        story += command + ", ";
    }
    instrument.ClearTranscript();
    return story;
}

std::string Times(int count, const std::string& steps)
{
    return count == 0 ? "" : steps + Times(count - 1, steps);
}

const std::string kConnect = "I, ";  // the reset asks for the identity too
const std::string kPowerUp = "setup, L 0, L 1, m T 00ff 00b2, ";
const std::string kSearchHome = "m H 0000 0000, ";
const std::string kZeroY = "m Y 0000 0000, ";
const std::string kGoHome = kSearchHome + kZeroY + "I M, M A 0000 0000, " + kZeroY + "I M, ";
const std::string kDark = "L 0, L 0, take 8, L 0, L 1, ";
const std::string kAdjust = "L 1, " + Times(5 + 6, "take 1, setup, L 1, ");
const std::string kWhite = "L 1, take 8, ";

TEST(Init, SendsItsCommandsInOrder)
{
    Bench bench{Model{}};
    CScanner scanner;
    const std::string checkTile = "I M, M A 0041 0000, I M, M A fffa 0000, take 8, "
                                  "I M, M A 0041 0000, I M, M A 0006 0000, take 8, I M, M A 0000 0000, ";
    const std::string uv = "L 0, L 2, take 8, L 0, L 1, ";

    scanner.Init();
    EXPECT_EQ(Story(*bench), kConnect + "I, L b, I C, load, " + kPowerUp + kGoHome + kDark + kAdjust +
                                 kWhite + "take 1, " + checkTile + uv + "L g, ");

    scanner.Park();
    EXPECT_EQ(Story(*bench),
              "L g, " + kZeroY + "I M, M A 0000 0000, L 0, L 0, m T 0000 0000, m F 0000 0000, ");

    scanner.shortInit();
    EXPECT_EQ(Story(*bench),
              kConnect + "I, I C, L b, " + kPowerUp + kGoHome + kDark + kWhite + "take 1, L g, ");

    scanner.QuickInit();
    EXPECT_EQ(Story(*bench), kConnect + "I, I, " + kPowerUp + kZeroY + kZeroY + kDark);

    scanner.InitKeepCalibration();
    EXPECT_EQ(Story(*bench), kConnect + "I, I, L b, " + kPowerUp + kSearchHome + kZeroY + kDark + kAdjust +
                                 kWhite + "L g, ");

    const TestSupport::ScratchFolder folder;
    FlashImage(scanner).SaveCalibDataToFile("calib.txt");
    scanner.SetDefaults();
    bench->ClearTranscript();
    scanner.InitWithCalibrationFile("calib.txt");
    EXPECT_EQ(Story(*bench), kConnect + "I, I, " + kPowerUp + kZeroY + kDark + kAdjust + kWhite);
    EXPECT_EQ(scanner.GetCalibrationRecord().SerialNbr, 4711);
}

TEST(Init, SucceedsOnEveryKindOfInstrument)
{
    const Model models[] = {
        {.firmware = Firmware::V00_03, .options = 0, .coefficientsPerBand = 10},
        {.firmware = Firmware::V00_06, .options = Option::kUvLamp, .lampStrength = 1.3},
        {.options = Option::kUvLamp | Option::kD50 | Option::kWide, .lampStrength = 0.8},
        {.options = Option::kUvLamp | Option::kUvWavelength},
        {.firmware = Firmware::V03_01, .microstepMm = {0.07, 0.03}, .spectrometerOffsetMm = {14, 1}},
    };
    for (const Model& model : models) {
        SCOPED_TRACE(model.options);
        Bench bench{model};
        CScanner scanner;
        scanner.Init();

        const ScanRecord tile = scanner.MeasureStaticRecords(1).front();
        EXPECT_NEAR(std::ranges::max(tile.rawPixels), 50'000, 500);
        EXPECT_NEAR(std::ranges::max(tile.lineSensorRaw), 150, 20);
        EXPECT_EQ(scanner.GetMeasuredUvLedPower().after > 0, model.Has(Option::kUvLamp));
        EXPECT_EQ(scanner.GetChipIdText(), "123456789ABC");
    }
}

TEST(Init, EachDefectHasItsCodeAndText)
{
    const struct {
        Model model;
        int code;
        std::string text;
        StatusLamp lamp;  // green when the instrument has been parked
    } cases[] = {
        {{.defects = {.dirtyTile = true}}, 18000, " clean BCRA white tile ", StatusLamp::Green},
        {{.defects = {.wrongHomePosition = true}}, 14027, "wrong home position", StatusLamp::Green},
        {{.defects = {.deadLamp = true}},
         14028,
         "adjust LED current failed \r\nwhite calib: not enough light \r\n",
         StatusLamp::Red},
        {{.lampStrength = 5}, 14028, "adjust LED current failed \r\ntoo much light \r\n", StatusLamp::Red},
        {{.noise = 0, .defects = {.deadUvLamp = true}},
         14028,
         "UV LED power calibration failed \r\nUV calib failed \r\n",
         StatusLamp::Blue},
        {{.defects = {.garbledChipId = true}}, 14028, "chipID: CRC error \r\n", StatusLamp::Red},
        {{.defects = {.foreignChipId = true}},
         14028,
         "calibration data does not fit to the actual chipID \r\n",
         StatusLamp::Red},
        {{.defects = {.damagedFlash = true}},
         14027,
         "could not load calibdata from uP  \r\nload calib data from uP failed \r\ncalib data checksum error",
         StatusLamp::Blue},
    };
    for (const auto& defect : cases) {
        SCOPED_TRACE(defect.text);
        Bench bench{defect.model};
        CScanner scanner;
        EXPECT_FAILS(scanner.Init(), defect.code, defect.text);
        EXPECT_EQ(bench->GetState().statusLamp, defect.lamp);
        EXPECT_TRUE(defect.lamp != StatusLamp::Green || bench->GetState().lamp == Lamp::Off);
        EXPECT_EQ(scanner.GetChipIdText().ends_with(" invalid no."), defect.model.defects.garbledChipId);
        EXPECT_FAILS(scanner.ScanToXyPos(50, 0, ScanDirection::Forward), 16000, kNotInitialised);
    }
}

TEST(Init, OnlyACompletedOneAllowsScans)
{
    Bench bench{Model{}};
    CScanner scanner;
    const auto scan = [&] { scanner.ScanToXyPos(10, 0, ScanDirection::Forward); };
    const std::string tooEarly = "wrong operating sequence: scanner not initialized before shortInit \r\n";

    scanner.Connect();
    EXPECT_FAILS(scanner.shortInit(), 16000, tooEarly);
    EXPECT_EQ(bench->GetState().statusLamp, StatusLamp::Red);

    scanner.Init();
    const int current = bench->GetState().lampCurrent;
    ScanSettings underUv = scanner.GetScanSettings();
    underUv.lightSource = LightSource::Uv;
    scanner.SetupScan(underUv);
    scanner.Park();
    EXPECT_FAILS(scan(), 16000, kNotInitialised);
    scanner.shortInit();
    EXPECT_EQ(scanner.GetScanSettings().lightSource, LightSource::Normal);
    EXPECT_EQ(bench->GetState().lamp, Lamp::White);
    EXPECT_EQ(bench->GetState().lampCurrent, current);
    scan();

    bench->SetDefects({.foreignChipId = true});
    EXPECT_FAILS(scanner.shortInit(), 14028);
    EXPECT_FAILS(scan(), 16000, kNotInitialised);
    EXPECT_FAILS(scanner.Init(), 14028);
    EXPECT_FAILS(scanner.QuickInit(), 16000, tooEarly);
}

// A connected instrument whose single samples are dictated by the test.
class Adjustment : public testing::Test {
protected:
    void Dictate(std::uint16_t peakCounts, std::uint8_t lineLevel, std::size_t times)
    {
        ScanRecord record = EvenRecords(1, 1000).front();
        record.rawPixels[70] = peakCounts;
        record.lineSensorRaw[30] = lineLevel;
        for (std::uint16_t& counts : record.rawPixels)
            counts = static_cast<std::uint16_t>(counts << 8 | counts >> 8);

        const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
        bench->ClearFaults();
        bench->Inject(Fault::Reply("AS\r\n\x1BTOLM-SCAN\r\n" + Times(5 + 1, bytes) + "\x1BTOLM-END\r\n"),
                      Moment::Command("S g", 1, times));
        scanner.Connect();
        scanner.SetupScan(kDefaultScanSettings);
    }

    Bench bench{Model{}};
    CScanner scanner;
};

TEST_F(Adjustment, LampCurrentFollowsTheModelOfTheLamp)
{
    // Five times 49/46 of the light, each time cut down to a whole current: 6, 12, 18, 25, 32.
    // From current 0 the first pass asks for (105 * 49,000 / 10,000 - 105) / 1.12 = 365.6, which is too much.
    const std::pair<std::uint16_t, int> cases[] = {{47'000, 32}, {11'000, 218}, {6000, 218}, {59'800, 0}};
    for (const auto& [peak, current] : cases) {
        Dictate(peak, 0, 5);
        scanner.AdjustLedCurrent();
        EXPECT_EQ(bench->GetState().lampCurrent, current) << peak;
    }
    const std::pair<std::uint16_t, std::string> failures[] = {{5999, "white calib: not enough light \r\n"},
                                                              {59'801, "too much light \r\n"}};
    for (const auto& [peak, text] : failures) {
        Dictate(peak, 0, 5);
        EXPECT_FAILS(scanner.AdjustLedCurrent(), 14028, "adjust LED current failed \r\n" + text) << peak;
        EXPECT_EQ(bench->GetState().statusLamp, StatusLamp::Red);
    }
}

TEST_F(Adjustment, IntegrationTimeStepsTowardsTheTargetLevel)
{
    const std::pair<std::uint8_t, int> cases[] = {{140, 6}, {160, 6}, {139, 12},
                                                  {50, 12}, {161, 0}, {254, 0}};
    for (const auto& [level, time] : cases) {
        Dictate(0, level, 6);
        scanner.AdjustLineSensor();
        EXPECT_EQ(bench->GetState().integrationTime, time) << +level;
    }
    for (const std::uint8_t level : {49, 255}) {
        Dictate(0, level, 6);
        EXPECT_FAILS(scanner.AdjustLineSensor(), 14029,
                     "adjust line sensor failed \r\nline sensor error \r\n");
    }
}

class Initialised : public testing::Test {
protected:
    Initialised() { scanner.Init(); }

    Bench bench{Model{}};
    CScanner scanner;
};

TEST_F(Initialised, CalibrationsAroundAPairRecordTheirTimes)
{
    const ScanHeader& header = scanner.GetScanHeader();
    scanner.WhiteCalibration(CalibrationMode::BeforePair);
    const float before = header.calibTime1;
    EXPECT_FLOAT_EQ(before, scanner.GetElapsedMs() / 1000.0f);

    scanner.WhiteCalibration(CalibrationMode::AfterPair);
    scanner.WhiteCalibration(CalibrationMode::Static);
    EXPECT_EQ(header.calibTime1, before);
    EXPECT_NEAR(header.calibTime2, before + 13 * 0.01, 0.05);

    scanner.SwitchLightSource(LightSource::Uv);
    scanner.UvLedCalibration(CalibrationMode::BeforePair);
    EXPECT_GT(header.calibTime1, before);
    EXPECT_EQ(header.calibTime2, 0);

    EXPECT_FAILS(scanner.UvLedCalibration(CalibrationMode{2}), 14028,
                 "UV LED power calibration failed \r\nunexpected mode UV LED Calibration");
    EXPECT_FAILS(scanner.WhiteCalibration(CalibrationMode{2}), 14028,
                 "white calibration failed \r\nunexpected mode WhiteCalibration");
}

TEST_F(Initialised, EachCalibrationPutsItsOwnTextBeforeAFailedScan)
{
    const struct {
        std::function<void()> calibrate;
        int code;
        std::string text;
    } cases[] = {
        {[&] { scanner.DarkCalibration(); }, 14028, "Dark calibration failed \r\n"},
        {[&] { scanner.AdjustLedCurrent(); }, 14028, "adjust LED current failed \r\n"},
        {[&] { scanner.AdjustLineSensor(); }, 14029, "adjust line sensor failed \r\n"},
        {[&] { scanner.WhiteCalibration(CalibrationMode::Static); }, 14028, "white calibration failed \r\n"},
        {[&] { scanner.UvLedCalibration(CalibrationMode::Static); }, 14028,
         "UV LED power calibration failed \r\n"},
    };
    for (const auto& calibration : cases) {
        bench->Inject(Fault::ErrorLine(), Moment::Command("S g"));
        EXPECT_FAILS(calibration.calibrate(), calibration.code,
                     StartsWith(calibration.text + "Scan failed \r\n"));
    }
}

TEST_F(Initialised, LampStaysOnAfterACalibrationOnlyWhenTheSettingsSaySo)
{
    for (const bool keepLightOn : {false, true}) {
        ScanSettings settings = scanner.GetScanSettings();
        settings.keepLightOn = keepLightOn;
        scanner.SetupScan(settings);
        const Lamp expected = keepLightOn ? Lamp::White : Lamp::Off;

        scanner.DarkCalibration();
        EXPECT_EQ(bench->GetState().lamp, expected) << keepLightOn;
        scanner.WhiteCalibration(CalibrationMode::Static);
        EXPECT_EQ(bench->GetState().lamp, expected) << keepLightOn;
    }
}

TEST_F(Initialised, ColourThatIsNotANumberIsNoCleanTile)
{
    scanner.GetCalibrationRecord().WhiteRef[10] = NAN;
    EXPECT_FAILS(scanner.CheckWhiteTile(), 18000);
}

TEST_F(Initialised, PaperIsToldFromTheBacking)
{
    scanner.MoveAbsXyMm(29.9f, 0);
    EXPECT_FAILS(scanner.DetectPaper(), 12000, "x position out of range for paper detection \r\n");

    // The nearest microstep to 30 mm lies just short of it.
    scanner.MoveAbsXyMm(30, 0);
    EXPECT_LT(scanner.GetXYPosMm().x, 30);
    EXPECT_FALSE(scanner.DetectPaper());

    scanner.MoveAbsXyMm(30.1f, 0);
    EXPECT_FALSE(scanner.DetectPaper());
    EXPECT_EQ(bench->GetState().lamp, Lamp::Off);

    // A white sheet shows in the dark sections, a black one in the bright section.
    for (const Ink& paper : {PlainPaper(), BlackInk()}) {
        bench->Feed(Sheet(100, 100, paper), {.shift = {0, -20}});
        EXPECT_TRUE(scanner.DetectPaper());
    }
    scanner.GetCalibrationRecord().PaperDet.diodes[3] = 0;
    EXPECT_FALSE(scanner.DetectPaper()) << "a section that runs backwards is skipped";
}

TEST_F(Initialised, NoiseIsMeasuredInTheDark)
{
    // Three counts of read noise, and the rounding to whole counts.
    EXPECT_NEAR(scanner.MeasureSpmNoise(), 3.01, 0.15);
    EXPECT_EQ(bench->GetState().lamp, Lamp::White);
    EXPECT_EQ(scanner.GetScanSettings().scanParameter, 0);
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
