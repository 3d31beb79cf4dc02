// A device object whose last scan a test makes up, or renders from a printed sheet, and the logs about it.
#pragma once

#include "chart/FindMarkers.h"
#include "chart/PreScan.h"
#include "common/Logger.h"
#include "lowlevel/CScanner.h"
#include "support/Failure.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/Noise.h"
#include "virtual-instrument/sheets/Chart.h"

#include <functional>
#include <memory>

namespace ChartTests {

using namespace Orvandel::DeviceDriver::TOLM;
using namespace Orvandel::DeviceDriver::TOLM::Chart;
using testing::HasSubstr;
using testing::Not;
using VirtualInstrument::ChartLayout;
using VirtualInstrument::Point;
using VirtualInstrument::PrintChart;
using VirtualInstrument::PrintedChart;
using VirtualInstrument::Sheet;

constexpr ScanDirection kForward = ScanDirection::Forward;
constexpr ScanDirection kReverse = ScanDirection::Reverse;
constexpr float kStepMm = 0.6949f;
constexpr float kPaper = 0.9f;
constexpr float kInk = 0.05f;

using Image = std::function<float(int sample, int diode)>;

// Fills a record without a device object.
void Paint(ScanCopy& scan, int sampleCount, const Image& image);

testing::Matcher<LevelTriple> LevelsAre(float black, float threshold, float white);
int CountOf(const std::string& text, const std::string& piece);

class ChartFixture : public testing::Test {
protected:
    ChartFixture();
    ~ChartFixture() override;

    // Sample i lies at X = i * kStepMm forward, and as far back from the last one in reverse; Y is 0.
    void MakeUpScan(ScanDirection direction, int sampleCount, const Image& image);

    // What the moving line sensor sees of the sheet between two machine positions, with noise.
    void Scan(const Sheet& sheet, Point from, Point to, ScanDirection direction = kForward);

    // Where a point of the sheet lies in the machine.
    Point InMachine(Point onSheet) const;

    void Define(const PrintedChart& chart);
    void SetLoggingLevel(int level) { options->Set(OptionId::LoggingLevel, level); }
    static std::string LogText(const std::string& name) { return TestSupport::ReadText("Log_" + name); }

    TestSupport::ScratchFolder folder;
    std::shared_ptr<ConfigurationData> options = std::make_shared<ConfigurationData>();
    Logger& logger = Logger::Instance();
    CScanner scanner;
    SchnellSuche quickSearch;
    PreScan preScan;
    FindMarkers finder;
    double skew = 0;
    double exposure = 1;  // the share of a step that the head travels while the sensor is exposed

private:
    std::span<LowLevel::SampleRecord> BeginScan(ScanDirection direction, int sampleCount);

    VirtualInstrument::Noise noise{1, 0.01};
};

}  // namespace ChartTests
