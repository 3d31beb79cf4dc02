// The ways to make the instrument ready to scan, and the way back.
#include "lowlevel/CScanner.h"

#include "platform/Clock.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

void CScanner::Init()
{
    // Both flags are cleared first and set again only by FinishInit at the end, so an exception on
    // the way leaves the scanner uninitialised.
    BeginInit();
    SetDefaultSettings();
    Connect();
    GetId();
    SetStatusLed(StatusLed::Blue);

    // Must precede the steps below: the moves need the microstep sizes of the loaded record, and
    // the checks and calibrations read their limits from it.
    CheckChipIdAndLoadCalibration();
    engine.ComputePixelWavelengths();
    SetUpAndPowerMotors();
    GoHome();

    CalibrateOnTile();
    CheckHomePosition();
    CheckWhiteTile();
    if (GetCalibrationRecord().Has(OptionBit::UvLamp))
        CalibrateUvLamp();

    SetStatusLed(StatusLed::Green);
    FinishInit();
}

void CScanner::shortInit()
{
    BeginInitAgain();
    Connect();
    GetId();
    const ChipId chipId = GetChipId();
    SetStatusLed(StatusLed::Blue);
    // Compares with the calibration record still in memory, as this path does not load one.
    CheckChipId(chipId);

    scanSettings.lightSource = LightSource::Normal;
    SetUpAndPowerMotors();
    GoHome();

    DarkCalibration();
    // Renews the dark and white references only. The lamp current and the integration time found
    // earlier stay in use.
    WhiteCalibration(CalibrationMode::Static);
    CheckHomePosition();

    SetStatusLed(StatusLed::Green);
    FinishInit();
}

void CScanner::QuickInit()
{
    BeginInitAgain();
    ConnectAndAskIdTwice();
    SetUpAndPowerMotors();
    SetYPosMm(0);
    SetYPosMm(0);
    // Only darkness is measured anew, and the white references stay as they were. No home search
    // takes place on this path.
    DarkCalibration();
    FinishInit();
}

void CScanner::InitWithCalibrationFile(const std::string& fileName)
{
    BeginInit();
    SetDefaultSettings();
    ConnectAndAskIdTwice();

    LoadCalibDataFromFile(fileName);
    engine.ComputePixelWavelengths();
    SetUpAndPowerMotors();
    SetYPosMm(0);

    CalibrateOnTile();
    engine.ComputeUvWhiteRef();
    FinishInit();
}

void CScanner::InitKeepCalibration()
{
    // Neither loads a calibration record nor restores the default settings, so both must already
    // be in place.
    BeginInit();
    ConnectAndAskIdTwice();
    SetStatusLed(StatusLed::Blue);

    engine.ComputePixelWavelengths();
    SetUpAndPowerMotors();
    SearchHome();
    SetYPosMm(0);

    CalibrateOnTile();
    engine.ComputeUvWhiteRef();

    SetStatusLed(StatusLed::Green);
    FinishInit();
}

void CScanner::Park()
{
    SetStatusLed(StatusLed::Green);
    // Declaring Y to be 0 makes the following move change X alone, so the sheet stays where it is.
    // The motors lose power only after that move.
    SetYPosMm(0);
    MoveAbsXyMm(parkX, 0);
    SwitchLight(false);
    SetMotPwr(MotorPower::Off);
    // initialisedOnce stays set, so shortInit and QuickInit remain possible after parking.
    initialised = false;
}

void CScanner::RequireInitialised()
{
    if (!initialised)
        FailWithRedLamp(ErrorCode::WrongSequence,
                        "wrong operating sequence: scanner not initialized before scan \r\n");
}

void CScanner::BeginInit()
{
    // Clearing this too bars shortInit and QuickInit until a full initialisation has succeeded.
    initialisedOnce = false;
    initialised = false;
    startTime = Platform::Now();
}

// For the initialisations that build on what an earlier one found.
void CScanner::BeginInitAgain()
{
    if (!initialisedOnce)
        FailWithRedLamp(ErrorCode::WrongSequence,
                        "wrong operating sequence: scanner not initialized before shortInit \r\n");
    initialised = false;
    startTime = Platform::Now();
}

void CScanner::FinishInit()
{
    initialisedOnce = true;
    initialised = true;
}

void CScanner::ConnectAndAskIdTwice()
{
    Connect();
    GetId();
    GetId();
}

void CScanner::SetUpAndPowerMotors()
{
    SetupScan(GetScanSettings());
    SetMotPwr(MotorPower::On);
}

// Y has no home: it is declared 0 wherever the sheet lies, so that the move leaves the sheet alone.
void CScanner::GoHome()
{
    SearchHome();
    SetYPosMm(0);
    MoveAbsXyMm(parkX, 0);
    SetYPosMm(0);
    GetXYPos();
}

void CScanner::CalibrateOnTile()
{
    // Each step builds on those before it. The line sensor is adjusted under the final lamp
    // current, and the white references come last because a later change of current or integration
    // time would make them wrong.
    DarkCalibration();
    AdjustLedCurrent();
    AdjustLineSensor();
    WhiteCalibration(CalibrationMode::Static);
}

void CScanner::CalibrateUvLamp()
{
    engine.ComputeUvWhiteRef();
    // The UV source is selected only for its own calibration, and the normal lamp is put back for
    // the scans that follow.
    SwitchLightSource(LightSource::Uv);
    UvLedCalibration(CalibrationMode::Static);
    SwitchLightSource(LightSource::Normal);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
