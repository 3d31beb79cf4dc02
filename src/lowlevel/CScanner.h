// The device object: one instrument with its calibration, and the samples of its last scan.
#pragma once

#include "common/ErrorCode.h"
#include "lowlevel/CScannerBase.h"
#include "lowlevel/LineSensorGeometry.h"
#include "lowlevel/LineSensorReference.h"
#include "lowlevel/SampleRecord.h"
#include "lowlevel/ScanHeader.h"
#include "lowlevel/ScanModes.h"
#include "lowlevel/calibration/CalibrationRecord.h"
#include "lowlevel/spectral/SpectralEngine.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// Both ends belong to the range.
struct SampleRange {
    int first = 0;
    int last = 0;

    bool operator==(const SampleRange&) const = default;
};

struct SettingsAndCalibration {
    CalibrationRecord calibration;
    ScanSettings settings;
};

// Sample indices count from the start of the buffer: the reverse scan's samples follow the forward scan's.
// Every failure is a TOLMException, and none undoes what was done before it.
class CScanner : public CScannerBase {
public:
    // Allocates the buffers; the instrument is not touched.
    CScanner();

    void SetDefaultSettings();
    void SetDefaults();

    // Initialisation. Init is the full one, and shortInit gets a parked instrument going again with the
    // calibration data, lamp current and integration time that Init found.
    void Init();
    void shortInit();
    void QuickInit();
    void InitWithCalibrationFile(const std::string& fileName);
    void InitKeepCalibration();

    // Head home, lamp and motors off. No scan is possible until the next initialisation.
    void Park();
    // Fails with the lamp red, as a scan would, when no initialisation has followed the last park.
    void RequireInitialised();
    bool IsInitialised() const { return initialised; }

    // Calibration data.
    void CheckChipIdAndLoadCalibration();
    void LoadCalibDataFromUp();
    void LoadCalibDataFromFile(const std::string& fileName);
    void ProgamCalibDataToUp();
    void CheckChipId(const ChipId& chipId);
    std::string GetChipIdText();
    CalibrationRecord& GetCalibrationRecord() { return engine.Calibration(); }
    const CalibrationRecord& GetCalibrationRecord() const { return engine.Calibration(); }
    SettingsAndCalibration GetSettingsAndCalibration() const;

    // Calibrations and checks, with the head over the white tile. The caller switches the UV lamp on.
    void DarkCalibration();
    void AdjustLedCurrent();
    void AdjustLineSensor();
    void WhiteCalibration(CalibrationMode mode, bool keepLineSensorGains = false);
    void UvLedCalibration(CalibrationMode mode);
    void ResetWhiteReferences();
    void CheckHomePosition();
    void CheckWhiteTile();
    float MeasureSpmNoise();
    MeasuredUvLedPower GetMeasuredUvLedPower() const { return engine.GetMeasuredUvLedPower(); }

    // True when paper lies under the head, which must stand clear of the white tile.
    static constexpr float kNearestPaperXMm = 30;
    bool DetectPaper();

    // Motion. A target that the signed 16-bit microstep count cannot hold fails before anything moves.
    PositionMm GetXYPosMm();
    void MoveAbsXyMm(float x, float y);
    void SetYPosMm(float y);    // declares where the sheet is, and moves nothing
    float GetYReachMm() const;  // how far down the count reaches

    // Scans. A forward scan starts a new pair and drops the reverse part of the last one.
    void SetupScan(const ScanSettings& settings);
    void ScanToXyPos(float x, float y, ScanDirection direction);
    void MeasureMoving(int start, int count, int timerX, int timerY);

    // The dummy samples arrive in the same buffer, so it needs room for those too.
    void MeasureStatic(int count, std::span<ScanRecord> buffer);
    std::vector<ScanRecord> MeasureStaticRecords(int count);

    // From raw records to samples. NormalizeLineSensor also gives them their positions.
    void NormalizeLineSensor(ScanPart part);
    void NormalizeLineSensor(ScanDirection direction) { NormalizeLineSensor(PartOf(direction)); }
    void NormalizeScanPosition(ScanPart part);
    void NormalizeSpectra(SpectraMode mode);

    // The last measurement. It can be written too, to replay a recorded scan. An index or a header count
    // that lies outside the buffer fails.
    ScanHeader& GetScanHeader() { return header; }
    const ScanHeader& GetScanHeader() const { return header; }
    SampleRecord& GetSampleRecord(int sample);
    const SampleRecord& GetSampleRecord(int sample) const;
    std::span<SampleRecord> GetSamples();  // forward and reverse
    std::span<const SampleRecord> GetSamples() const;
    std::span<SampleRecord> GetSamples(ScanDirection direction);
    std::span<const SampleRecord> GetSamples(ScanDirection direction) const;
    std::span<ScanRecord> GetRawRecords() { return rawRecords; }  // the whole buffer

    // Positions in the last scan, in mm along X unless they are a PositionMm.
    float GetLineSensorPosition(int sample) const;
    float GetSpmPosition(int sample, ScanDirection direction) const;
    float GetPosition(int sample, ScanDirection direction, Sensor sensor) const;
    PositionMm GetMachinePosition(float sample, float diode, ScanDirection direction, Sensor sensor) const;

    // The sample nearest to x; on a tie the later one. Fails when none is within 1 mm.
    int GetXSample(float x, ScanDirection direction, Sensor sensor) const;

    // The samples that lie well inside a patch, in scan order.
    SampleRange GetPatchSampleRange(float centre, ScanDirection direction, Sensor sensor, float size) const;

    // Since the last initialisation began.
    std::int64_t GetElapsedMs() const;

private:
    static constexpr float targetSamplingDistance = 0.7f;  // mm
    static constexpr float parkX = 0;                      // mm

    [[noreturn]] void FailWithRedLamp(ErrorCode code, const std::string& text);
    void BeginInit();
    void BeginInitAgain();
    void FinishInit();
    void ConnectAndAskIdTwice();
    void SetUpAndPowerMotors();
    void GoHome();
    void CalibrateOnTile();
    void CalibrateUvLamp();
    void CheckChipIdCrc(const ChipId& chipId);
    std::vector<ScanRecord> TakeSamples(int count);
    void RecordCalibrationTime(CalibrationMode mode, const char* unexpectedModeText);
    ColourTriple MeasureTileAt(float x);
    float ElapsedSeconds() const;

    bool initialised = false;
    bool initialisedOnce = false;
    std::chrono::microseconds startTime;

    ScanHeader header;
    std::vector<SampleRecord> samples;
    std::vector<ScanRecord> rawRecords;

    LineSensorReference lineSensorReference;
    SpectralEngine engine;
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
