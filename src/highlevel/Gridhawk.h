// The measurement control: it drives one instrument through the pre-scan and the measurement of a chart.
#pragma once

#include "chart/MarkLines.h"
#include "common/ConfigurationData.h"
#include "common/EventListener.h"
#include "common/Exceptions.h"
#include "common/Logger.h"
#include "highlevel/Accumulator.h"
#include "highlevel/ChartRecognizer.h"
#include "highlevel/HighLevelInterface.h"
#include "highlevel/SheetState.h"
#include "lowlevel/CScanner.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

using LowLevel::PositionMm;

class ScanSimulation;

// Positions are machine coordinates in mm: x runs along a row and y down the chart.
class Gridhawk final : public HighLevelInterface {
public:
    // Opens, initialises and calibrates the instrument, ejects a sheet that is in it, and parks the head.
    // Neither argument is used.
    Gridhawk(Generic::EventListener* listener, std::uint32_t contextId);
    ~Gridhawk() override;

    void StartChart() override;
    void EndChart() override;
    void TriggerMeasurement(bool allRows) override;
    void TriggerPreScan() override;
    void MoveHome(bool reportFailure) override;

    bool IsRowAvailable() const override;
    RowResults GetRowResults() override;

    void SetWorkingDirectory(const std::string& folder) override;
    std::string GetBarcodeText() const override { return barcodeText; }

    bool IsIntegerOption(OptionId id) const override;
    bool IsFloatOption(OptionId id) const override;
    void SetOption(OptionId id, const ConfigurationValue& value) override;
    const ConfigurationValue& GetOption(OptionId id) const override;

    void SetBinaryData(std::uint16_t key, std::vector<std::uint8_t> bytes) override;
    std::vector<std::uint8_t> GetBinaryData(std::uint16_t key) const override;

    void AddSpectrumCorrection(std::shared_ptr<SpectrumConverter> converter) override;
    void RemoveSpectrumCorrection(const std::shared_ptr<SpectrumConverter>& converter) override;

    bool IsConnected() override;
    bool IsChartInserted() override;

    std::string GetName() const override { return "Gridhawk"; }
    std::string GetFirmwareVersion() override;
    CScanner* GetLowLevel() override { return &device; }
    void GetUsbSerialNumber(std::span<char> buffer) override;

    // Fails with the code, and a text that shows the window and then `more`, unless the value lies inside it.
    static void CheckLimit(std::string_view name, float actual, float low, float high, ErrorCode code,
                           std::string_view more = {});
    static void CheckLimitAround(float actual, float nominal, float tolerance, std::string_view name,
                                 ErrorCode code);

    // Fails for a value that is not a number or that no reflectance comes near.
    static void CheckSpectrum(const Spectrum& spectrum);

private:
    // The line that a sensor follows in one scan.
    struct ScanPath {
        PositionMm start;
        PositionMm end;
    };

    // Which of a sample's spectra; the numbers are the rows of SampleRecord::spectra.
    enum class SpectralSet { Normal, UvLamp, UvD50 };

    struct RetryRule {
        bool afterMarkOffScanLine = false;   // a failed transfer is always retried
        float maxSheetDoubtMm = 0;           // how far off the sheet may be for the scan to be repeated
        std::function<std::string()> begin;  // prepares the next attempt and says what is retried
    };

    // How far the bar and the marks may lie off their definition, alike for every chart.
    struct Tolerances {
        float barLengthMm = 8.0f;
        float markerDistanceMm = 10.0f;
        float barWidthMm = 2.0f;
    };

    static constexpr float kScanStartXMm = 0.0f;  // over the white tile
    static constexpr float kUsualSkewLimit = 0.05f;

    // A scan that looks for no marks may be this far off its line and still stay inside the smallest patch.
    static constexpr float kMaxBlindScanErrorMm = 0.5f;

    // Gridhawk.cpp
    void StartInstrument();
    const LowLevel::CalibrationRecord& Calibration() const { return device.GetCalibrationRecord(); }

    // GridhawkOptions.cpp
    void StoreDefaults();
    void StoreDeviceFacts();
    void StoreDeviceWidth();
    void CheckDefinitionHolds(OptionId id, const ConfigurationValue& value) const;
    void CheckOption(OptionId id, const ConfigurationValue& value) const;
    float Length(OptionId id) const { return options->GetFloat(id); }
    int RowCount() const { return options->GetInt(OptionId::NumberOfRows); }
    bool IsChartType(ChartType type) const { return options->GetChartType() == type; }
    bool HasUvCycle() const;
    bool IsEndless() const { return options->GetInt(OptionId::EndlessMeasurement) != 0; }

    // GridhawkMotion.cpp
    void MoveTo(float x, float y);
    void ScanToXyPos(float x, float y, ScanDirection direction, float yIfInterrupted = 0.0f);
    void DeclareY(float y);
    void RememberDeviceY();
    void RememberY(float y, float marginMm = 0.0f);
    void MoveToTile();
    void MoveSpotTo(PositionMm place);
    void ScanSpotAlong(const ScanPath& path, ScanDirection direction);
    void ScanForward(const ScanPath& path, std::chrono::milliseconds lampSettling = {});
    void ScanReverse(const ScanPath& path);

    // GridhawkSheet.cpp
    void KeepWindBackPlace();
    bool IsSheetHome() const { return sheet.IsHome(rememberedY, IsEndless()); }
    void ReturnSheet(float yOutside);
    float ChartCentreX() const;
    float PaperDetectionX() const;
    void PrepareForSheet(float paperX);
    void DrawSheetIn(float x, bool grip, bool backToEdge);

    // GridhawkRecovery.cpp
    void Reinitialise();
    void RecoverFromResetWhileWaiting();
    void RecoverFromResetInChart();
    bool TryToReadSheetPosition();
    bool TryToAdoptCount(float y);
    std::optional<float> RereadCountAfterFailure();
    bool TryToLocateSheet(float maxDoubtMm);
    void ScanWithRetry(const RetryRule& rule, const std::function<void()>& scan);
    enum class CleanUpAfter { OwnFailure, AnyFailure };
    void RunChartFlow(const std::function<void()>& flow,
                      CleanUpAfter cleanUpAfter = CleanUpAfter::OwnFailure);
    void ReturnSheetAfterFailure();
    void SetStatusLedForError(ErrorCode code);
    static void LogException(const TOLMException& failure, std::string_view where);

    // GridhawkLifecycle.cpp
    void RequirePreScan();
    void RequireSheetWaiting();
    void Dispatch(bool allRows);
    static void LogConfiguration();

    // GridhawkPreScan.cpp
    void PreScanChart();
    void CheckRowsWithinReach() const;
    float ScanAcrossBar(float x);
    void ScanAlongBar(float barY, float xEnd);
    void ScanBarcode(float xEnd);
    void AlignLine0(float xEnd);
    void PreScanLine(const ScanPath& path, ScanDirection direction);
    ScanPath PathBelowBar(OptionId distance, float xEnd) const;
    void CheckLine0(ScanDirection direction, std::string_view suffix) const;
    void CheckMarkDistance() const;
    float PrintScale() const;
    void CheckWayToRow0() const;
    float WayToRow0Ratio() const;
    bool SpotStaysOnRow0() const;

    // GridhawkPreScanSteps.cpp
    bool HasBarcode() const;
    void TightenSkewForSmallPatches();
    void StoreBarcodeBarWidth();
    void StoreBarcodeChartWidth();
    Chart::StartBar EvaluateStepAcrossBar(std::string_view title);
    float EvaluateStepAlongBar(std::string_view title);
    void LoadPreScanStep(int step);
    void EvaluateBarcode();
    void EvaluateLine0(ScanDirection direction, std::string_view title);
    void AdoptLine0();
    void LogPendingPreScanPicture();

    // GridhawkAlignment.cpp
    ScanPath PredictLinePositions(float xEnd);
    float NextFeedRatio(ScanDirection previous);
    std::pair<float, float> FeedRatiosAtMarks(ScanDirection direction, float distanceFromBar) const;
    float ScanEndX() const;
    Chart::MarkPrediction GetVertRefPosPrediction(int row);
    void CheckAlignment(const ScanPath& path);
    float RowPitch(ScanDirection direction) const;
    static ScanPath PathAlong(const Chart::MarkLine& line, float xStart, float xEnd, float yOffset = 0.0f);

    // GridhawkChartRows.cpp
    void MeasureChart(bool allRows);
    void DoTheUScan(int row, Chart::MarkLines lines);
    void BeginPair();
    void RewindTo(int row, const Chart::MarkLines& lines);
    void ScanChartLines(ScanPath& forward);
    void ScanChartLineForward(const ScanPath& path);
    void ScanChartLineReverse(const ScanPath& path);
    void AnalyzeLineScan(const ScanPath& path, ScanDirection direction);
    void LoadLineScan(ScanDirection direction);
    void SearchLineMarks(const Chart::MarkPrediction& prediction);
    void LogPendingPictures();
    std::string PairTitle(int row) const;
    void LogPair(LogfileType type, const std::string& title) const;

    // GridhawkUvCycle.cpp
    void DoTheUVCycle(int row, const ScanPath& forward, const ScanPath& reverse);
    void ScanUVLine(int row, const ScanPath& forward, const ScanPath& reverse);
    void CheckSheetOutlastedUvPass();

    // GridhawkEdgeToEdge.cpp
    void MeasureEdgeToEdgeChart();
    void MeasureNextRow() { MeasureChart(false); }
    void RestoreCountFromMarks(const Chart::MarkLine& preScannedMarks);
    void MeasureGraybars();
    float FeedRatioBelowBarMiddle() const;
    void DoTheUScanEdgeToEdgeScanChart(int row, Chart::MarkLines lines, float feedRatio);
    void ScanGraybars(float feedRatio, float xEnd);
    void ScanGraybarForward(const ScanPath& path);
    void ScanGraybarReverse(const ScanPath& path, bool last);
    void AnalyzeGraybarScan(ScanDirection direction, bool skipPictures);
    void SearchClosingMarks(float belowPatches, float feedRatio);
    bool IsGraybar(int row) const;

    // GridhawkEvaluation.cpp
    void EvaluateChartLine(int row, SpectralSet set);
    std::vector<float> PatchCentres(ScanDirection direction) const;
    LowLevel::SampleRange PatchSamples(float centre, ScanDirection direction) const;
    Spectrum EvaluatePatch(LowLevel::SampleRange range, SpectralSet set) const;
    void EvaluateGraybarLine(int row);
    void EvaluateGraybar(ScanDirection direction, int first, int end);

    // GridhawkPatchEdges.cpp
    void CheckPatchEdges(int line, ScanDirection direction) const;

    // GridhawkChemistry.cpp
    void InternalMeasurementChemistry(ChartType type);
    std::vector<ResultRow> MeasureStrip(ChartType type);
    void ScanStrip();

    // GridhawkSimulation.cpp
    void SimulatePrescan();
    void SimulateLine0(const ScanSimulation& recording, int block);
    void SimulateChartLines();

    std::map<std::uint16_t, std::vector<std::uint8_t>> binaryData;
    std::shared_ptr<ConfigurationData> options;  // shared only so that the logger can watch it
    SpectrumConverter defaultConverter{"default"};
    std::string workingDirectory;
    std::string barcodeText;

    std::vector<RowResults> measuredRows;
    std::size_t deliveredRows = 0;
    bool rowsAreStripFields = false;

    ChartRecognizer recognizer;
    CScanner device;
    std::shared_ptr<ScanSimulation> simulation;
    bool wideDevice = false;

    // A reset wipes the instrument's y count, so the sheet's place is also kept here.
    float rememberedY = 0;
    float rememberedYMarginMm = 0;  // above 0 while a skewed scan is under way
    float sheetDoubtMm = 0;         // how far the sheet may be off since its marks were last seen
    bool headAtPaperX = false;
    bool keptSheetIn = false;  // pre-scanned, and kept by the wait, whatever the line sensor sees
    SheetState sheet;

    const Tolerances tolerances;
    // Lasts until Reset, which ends this object: a chart whose patches are 6 mm wide or less tightens the
    // skew limit of the pre-scan for itself and for every chart after it, and no chart loosens it again.
    float skewLimit = kUsualSkewLimit;

    // The chart in progress.
    bool preScanned = false;
    int currentRow = 0;               // the next to be scanned
    Chart::MarkLines currentLines;    // through the marks of the last forward and the last reverse scan
    Chart::MarkLines referenceLines;  // along the start bar
    float row0Factor = 1.0f;          // the first estimate of the feed ratio, from the bar's thickness
    Accumulator feedRatios;           // motor millimetres per millimetre of the chart's definition
    bool retrying = false;

    // Pictures are written after the search that draws into them, or by the clean-up when that fails.
    bool pictureRequested = false;
    bool magnifiedPictureRequested = false;
    std::function<void()> pendingPreScanPicture;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
