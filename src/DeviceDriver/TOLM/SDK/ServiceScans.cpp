// The procedures that scan the service sheet: a start bar, and four marks on the corners of a square.
#include "DeviceDriver/TOLM/SDK/ServiceProcedures.h"

#include "DeviceDriver/TOLM/SDK/OptionText.h"
#include "chart/PreScan.h"
#include "common/Exceptions.h"
#include "highlevel/ChartRecognizer.h"
#include "lowlevel/CScanner.h"
#include "lowlevel/SheetPath.h"
#include "platform/Clock.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

using namespace std::chrono_literals;
using Chart::MarkLine;
using Chart::MarkLines;
using LowLevel::CScanner;
using LowLevel::MotorPower;
using LowLevel::ScanDirection;

// The sheet.
constexpr float kBarLengthMm = 138.0f;
constexpr float kBarHeightMm = 6.0f;
constexpr float kBarToMarksMm = 12.0f;
constexpr float kSquareSideMm = 153.0f;

constexpr auto kSettlingTime = 1000ms;
constexpr float kBarSearchEndYMm = 70.0f;
constexpr float kBeyondBarMm = 40.0f;  // takes in the marks, which lie further apart than the bar is long
constexpr float kBacklashMm = 5.0f;
constexpr float kReturnYMm = -100.0f;
constexpr float kMaxScaleRatio = 1.025f;

float XLimit(const ServiceResults& results)
{
    return LowLevel::TravelXMm(results.serviceCalibration.Has(LowLevel::OptionBit::Wide));
}

ConfigurationData StartBarDefinition()
{
    ConfigurationData store;
    store.Set(OptionId::ChartType, ChartType::Native);
    store.Set(OptionId::LargeBarSizeY, kBarHeightMm);
    store.Set(OptionId::LargeBarSizeX, kBarLengthMm);
    return store;
}

// Only the marks matter. The rest is there to pass the validation of a chart definition.
ConfigurationData ServiceChartDefinition()
{
    ConfigurationData store;
    store.Set(OptionId::ChartType, ChartType::Native);
    store.Set(OptionId::MarkerDistance, kSquareSideMm);
    store.Set(OptionId::FORM_OF_MARKS, MarkForm::Rhombus);
    store.Set(OptionId::NumberOfRows, 2);
    store.Set(OptionId::PatchSizeY, 10.0f);
    store.Set(OptionId::ChartSizeX, 163.0f);
    store.Set(OptionId::NumberOfColumns, 2);
    store.Set(OptionId::PatchSizeX, 6.0f);
    store.Set(OptionId::DistToFirstField, 7.0f);
    store.Set(OptionId::DistToFirstLineY, 15.0f);
    store.Set(OptionId::LargeBarSizeX, 20.0f);
    store.Set(OptionId::DistToLargeBar, 50.0f);
    store.Set(OptionId::LargeBarSizeY, kBarHeightMm);
    store.Set(OptionId::PATCH_SEARCH_MODE, SearchMode::Centroid);
    store.Set(OptionId::MaxChartSizeX, 247.5f);
    return store;
}

template <typename Procedure>
void EjectOnFailure(CScanner& device, Procedure&& procedure)
{
    try {
        procedure();
    } catch (...) {
        BestEffort([&] {
            device.SetMotPwr(MotorPower::On);
            device.MoveAbsXyMm(0, LowLevel::kEjectYMm);
            device.SetMotPwr(MotorPower::Off);
        });
        throw;
    }
}

// Scans the lines of marks that lie below a start bar.
class MarkLineScanner {
public:
    MarkLineScanner(CScanner& device, const ServiceResults& results)
        : device(device), startX(std::max(0.0f, results.barCorners.leftX - kBeyondBarMm)),
          endX(std::min(XLimit(results), results.barCorners.rightX + kBeyondBarMm))
    {
    }

    void MoveToStart(float y) { device.MoveAbsXyMm(startX, y); }

    // Finds the Y of the line that lies near `y`, and leaves the head at its start.
    float ScanMarkLine(float y)
    {
        MoveToStart(y);
        device.ScanToXyPos(endX, y, ScanDirection::Forward);
        const float lineY = MeanY(FindLineMarks(ScanDirection::Forward));
        MoveToStart(lineY);
        return lineY;
    }

    // There and back, from the start of the line.
    MarkLines ScanMarkLinePair(float y)
    {
        MarkLines lines;
        device.ScanToXyPos(endX, y, ScanDirection::Forward);
        lines.forward = FindLineMarks(ScanDirection::Forward);
        device.MoveAbsXyMm(endX, y);
        device.ScanToXyPos(startX, y, ScanDirection::Reverse);
        lines.reverse = FindLineMarks(ScanDirection::Reverse);
        return lines;
    }

    static float MeanY(const MarkLine& line) { return (line.leftY + line.rightY) * 0.5f; }

private:
    MarkLine FindLineMarks(ScanDirection direction)
    {
        constexpr int kLine = 0;
        device.NormalizeLineSensor(direction);
        ConfigurationData definition = ServiceChartDefinition();
        const Chart::VertRefPos expected{.y = device.GetXYPosMm().y};

        HighLevel::ChartRecognizer recognizer;
        recognizer.Init(&definition);
        recognizer.LoadChartLine(kLine, &device, direction, Chart::LineKind::Row);
        MarkLines marks;
        recognizer.SearchPositionMarks(&device, kLine, {expected, expected}, marks);
        recognizer.Reset();
        return marks.Of(direction);
    }

    CScanner& device;
    float startX;
    float endX;
};

void CompareScales(const MarkLines& top, const MarkLines& bottom)
{
    const float x =
        (top.reverse.Width() + top.forward.Width() + bottom.forward.Width() + bottom.reverse.Width()) * 0.25f;
    const float y =
        ((bottom.forward.rightY - top.forward.rightY) + (bottom.forward.leftY - top.forward.leftY) +
         (bottom.reverse.leftY - top.reverse.leftY) + (bottom.reverse.rightY - top.reverse.rightY)) *
        0.25f;
    if (!(x / y <= kMaxScaleRatio && y / x <= kMaxScaleRatio))
        throw TOLMException(ErrorCode::PositionScale,
                            "Distance X: " + ToValueText(x) + ", distance Y: " + ToValueText(y));
}

}  // namespace

void ServicePrescan(CScanner& device, ServiceResults& results)
{
    constexpr int kStep = 0;  // serves both scans
    const ConfigurationData definition = StartBarDefinition();
    Chart::SchnellSuche quickSearch;
    Chart::PreScan preScan;
    quickSearch.Init(&definition);
    preScan.Init(&definition, &quickSearch);

    const auto scanTo = [&](float x, float y) {
        device.ScanToXyPos(x, y, ScanDirection::Forward);
        device.NormalizeLineSensor(ScanDirection::Forward);
        preScan.CopyStep(kStep, &device, Chart::SamplingCheck::Skip);
    };

    EjectOnFailure(device, [&] {
        device.SwitchLight(true);
        device.SetMotPwr(MotorPower::On);
        Platform::Sleep(kSettlingTime);

        scanTo(device.GetXYPosMm().x, kBarSearchEndYMm);
        device.MoveAbsXyMm(0, preScan.SearchStartbalken(kStep, &device, kBarHeightMm).centre.y);
        device.SetYPosMm(0);

        scanTo(XLimit(results), 0);
        results.barCorners = preScan.DetectSchraegeDesBalkens(kStep, &device).corners;
    });
}

void CheckPositions(CScanner& device, const ServiceResults& results)
{
    MarkLineScanner scanner(device, results);
    EjectOnFailure(device, [&] {
        scanner.ScanMarkLine(MarkLineScanner::MeanY(results.barCorners) + kBarToMarksMm);
        device.SetYPosMm(0);
        const MarkLines top = scanner.ScanMarkLinePair(0);

        // The second line lies as far down as the marks lie apart. A step back would leave play in the feed.
        const float bottomY = scanner.ScanMarkLine((top.reverse.Width() + top.forward.Width()) * 0.5f);
        if (bottomY < kSquareSideMm) {
            scanner.MoveToStart(bottomY - kBacklashMm);
            scanner.MoveToStart(bottomY);
        }
        const MarkLines bottom = scanner.ScanMarkLinePair(bottomY);

        device.MoveAbsXyMm(0, kReturnYMm);
        device.SetYPosMm(0);
        device.Park();
        CompareScales(top, bottom);
    });
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
