// The start and the end of a chart, and the choice of the flow that measures it.
#include "highlevel/Gridhawk.h"

#include "chart/MarkOffsetSetting.h"
#include "highlevel/Switches.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using Chart::MarkOffsetSetting;

enum class Flow { ChartRows, EdgeToEdge, Chemistry, None };

Flow FlowOf(ChartType type)
{
    switch (type) {
    case ChartType::Native:
    case ChartType::BarcodeWorkflow:
    case ChartType::BarcodeChartinfo:
        return Flow::ChartRows;
    case ChartType::EdgeToEdgeScan:
        return Flow::EdgeToEdge;
    case ChartType::ChemPaperFujiFA3:
    case ChartType::ChemPaperKodakRA4:
    case ChartType::ChemPaperMitsubishi:
    case ChartType::ChemFilmFujiCN16:
    case ChartType::ChemFilmKodakC41B:
    case ChartType::ChemFilmKodakC41New9Inch:
    case ChartType::ChemFilmKodakC41New:
    case ChartType::ChemFilmKodakC41Old:
    case ChartType::ChemFilmMitsubishiNCS:
        return Flow::Chemistry;
    default:
        return Flow::None;
    }
}

}  // namespace

void Gridhawk::StartChart()
{
    preScanned = false;
    keptSheetIn = false;  // what the wait knew of the sheet, now that it is being located again
    currentRow = 0;
    sheet.ChartStarted(rememberedY);
    measuredRows.clear();
    deliveredRows = 0;
    rowsAreStripFields = false;
    recognizer.Init(options.get());

    Logger::Instance().CloseAll();
    LogConfiguration();
    Logger::Instance().WriteHeader(LogfileType::Trace);

    MarkOffsetSetting::GetInstance() = {.ignoredBySearch = true, .offsetMm = Calibration().SpmOffset.y};
}

// The rows stay, so that they can still be collected.
void Gridhawk::EndChart()
{
    preScanned = false;
    recognizer.Reset();
    Logger::Instance().CloseAll();
    MarkOffsetSetting::GetInstance().Reset();
    currentLines = {};
    referenceLines = {};
    feedRatios.Reset();
}

void Gridhawk::TriggerMeasurement(bool allRows)
{
    RequirePreScan();

    const PositionMm spot = Calibration().SpmOffset;
    MarkOffsetSetting::GetInstance() = {.ignoredBySearch = false, .offsetMm = spot.y};
    Logger::Instance().Log(LogfileType::Trace, "\nSpmOffsX = ", spot.x, " / SpmOffsY = ", spot.y);

    try {
        Dispatch(allRows);
    } catch (...) {
        ReturnSheetAfterFailure();
        BestEffort([&] { EndChart(); });
        throw;
    }
}

// Nothing has moved yet, so this failure needs no clean-up; a sheet that is waiting stays where it is.
void Gridhawk::RequirePreScan()
{
    const Flow flow = FlowOf(options->GetChartType());
    if (preScanned || (flow != Flow::ChartRows && flow != Flow::EdgeToEdge))
        return;
    SetStatusLedForError(ErrorCode::WrongSequence);
    throw TOLMException(ErrorCode::WrongSequence,
                        "wrong operating sequence: no prescan before measurement \r\n");
}

// The parked instrument has not looked for a sheet since the last chart, and must not draw in what it has not
// seen; nor must one that has measured a strip since, which it may still hold, or that could not give a sheet
// back. Refused before it starts, the pre-scan leaves the last chart's rows and the sheet where they are,
// whether or not the lamp answers.
void Gridhawk::RequireSheetWaiting()
{
    if (device.IsInitialised() && !sheet.NeedsAWait())
        return;
    SetStatusLedForError(ErrorCode::WrongSequence);
    throw TOLMException(ErrorCode::WrongSequence,
                        "wrong operating sequence: scanner not initialized before scan \r\n");
}

void Gridhawk::Dispatch(bool allRows)
{
    switch (FlowOf(options->GetChartType())) {
    case Flow::ChartRows:
        return MeasureChart(allRows);
    case Flow::EdgeToEdge:
        return MeasureEdgeToEdgeChart();
    case Flow::Chemistry:
        return InternalMeasurementChemistry(options->GetChartType());
    case Flow::None:
        throw TOLMException(ErrorCode::ChartType, "unexpected ChartType");
    }
}

void Gridhawk::LogConfiguration()
{
    Logger::Instance().LogConfigurationData(LogfileType::Trace, switches.scanSimulation,
                                            switches.BarcodeInReverse());
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
