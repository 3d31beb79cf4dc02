// The one entry into chart recognition. It runs each step on the device's last scan and hands the black and
// white levels from one step to the next.
#pragma once

#include "chart/BarcodeReader.h"
#include "chart/FindMarkers.h"
#include "chart/PreScan.h"
#include "common/ConfigurationData.h"

#include <string>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

using LowLevel::CScanner;
using LowLevel::ScanDirection;

// The two steps of the pre-scan.
constexpr int kStepAcrossBar = 0;
constexpr int kStepAlongBar = 1;

// The nominal thicknesses of the start bar that its search takes.
constexpr float kMinBarWidthMm = 4.0f;
constexpr float kMaxBarWidthMm = 10.0f;

// An edge-to-edge chart's line of patches is scanned in both directions, and a line of marks follows its
// bars.
constexpr int kEdgeToEdgePatchRows = 2;
constexpr int EdgeToEdgeLineCount(int graybars)
{
    return kEdgeToEdgePatchRows + graybars + 1;
}

class ChartRecognizer {
public:
    ChartRecognizer();
    ~ChartRecognizer();
    ChartRecognizer(const ChartRecognizer&) = delete;
    ChartRecognizer& operator=(const ChartRecognizer&) = delete;

    // Replayed scans skip the sampling check, until the next Init.
    void SetReplay(bool on) { replay = on; }
    void SetWideDevice(bool wide) { wideDevice = wide; }

    // Starts a chart and validates its definition, unless that is still to come from the barcode. The store
    // must outlive the chart.
    void Init(ConfigurationData* store);
    void Reset();

    // The first option that is out of its window fails with a code and a text that name it.
    void ValidateChartDefinition() const;
    float MaxChartWidthMm() const;

    void LoadPrescanStep(int step, const CScanner* scanner);
    Chart::StartBar FindStartBar(const CScanner* scanner, float nominalWidth);

    // The bar's centre line becomes the forward line. Answers the bar's mean thickness in mm.
    float DetectBarSkew(const CScanner* scanner, Chart::MarkLines& lines);

    void SampleBarcode(const CScanner* scanner, ScanDirection direction);
    std::string ReadBarcode();
    void SetupFromBarcode(std::string& text);  // takes the chart code off the text's front

    void LoadChartLine(int line, const CScanner* scanner, ScanDirection direction, Chart::LineKind kind);

    // Replaces the line of the scan's direction.
    void SearchPositionMarks(const CScanner* scanner, int line, const Chart::MarkPrediction& prediction,
                             Chart::MarkLines& lines);

    Chart::ChartZeile& GetChartLine(int line);
    Chart::PrescanZeile& GetPrescanStep(int step);

private:
    Chart::SamplingCheck Sampling() const;
    void CheckLine(int line) const;
    void MixInLevels(const Chart::LevelTriple& found, float weight);

    ConfigurationData* options = nullptr;
    bool replay = false;
    Chart::LevelTriple levels;
    bool wideDevice = false;

    Chart::SchnellSuche quickSearch;
    Chart::PreScan preScan;
    Chart::FindMarkers markFinder;
    Chart::BarcodeReader barcodeReader;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
