// A control strip of a photographic process: one long scan down its middle, in which its fields are then
// found.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"
#include "highlevel/chemistry/ChemistryEvaluation.h"
#include "highlevel/chemistry/ControlStripMatcher.h"
#include "highlevel/chemistry/MeasuredSpectraHolder.h"
#include "lowlevel/SheetPath.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::CalibrationMode;

constexpr float kStripScanMm = 400.0f;

// The white references are interpolated over a pair, so the long scan gets a short partner.
constexpr float kReverseScanMm = 10.0f;

}  // namespace

void Gridhawk::InternalMeasurementChemistry(ChartType type)
{
    Logger& logger = Logger::Instance();
    logger.CloseAll();
    logger.SetOptionStore(options);
    preScanned = false;
    measuredRows.clear();
    deliveredRows = 0;
    rowsAreStripFields = true;

    try {
        for (ResultRow& field :
             switches.scanSimulation ? EvaluateChemistryFromFiles(type) : MeasureStrip(type))
            measuredRows.emplace_back().m2 = std::move(field);
    } catch (const TOLMException& failure) {
        SetStatusLedForError(failure.GetErrorCode());
        LogException(failure, "InternalMeasurementChemistry");
        MoveHome(false);
        logger.CloseAll();
        throw;
    }
    logger.CloseAll();
}

std::vector<ResultRow> Gridhawk::MeasureStrip(ChartType type)
{
    ControlStripMatcher matcher;
    const ChemistryChart layout(type);
    layout.AddFieldsTo(matcher);

    ScanStrip();
    Logger::Instance().LogScanParameters(LogfileType::MeasureValues, device, "ChemistryChart");
    Logger::Instance().LogDensityValues(LogfileType::DensAndLabVals, device);
    device.SwitchLight(false);
    device.SetMotPwr(LowLevel::MotorPower::Off);

    MeasuredSpectraHolder scan;
    scan.Fill(device);
    matcher.SetSpectra(scan.GetSpectra());
    matcher.SetSamplingDistance(scan.GetSamplingDistance());
    const StripSpectra fields = matcher.Match();
    if (fields.empty())
        throw TOLMException(ErrorCode::NoStripMatch, "no match");
    return ConvertChemistryResults(SortByFieldPosition(layout.GetFields(), fields));
}

// A strip is drawn in from its edge, where it was fed. In endless mode the count may still be that of the
// sheet before, which a failure would take the strip back to.
void Gridhawk::ScanStrip()
{
    RecoverFromResetWhileWaiting();
    if (IsEndless())
        DeclareY(0.0f);
    sheet.StripStarted(rememberedY);
    const float x = Length(OptionId::ChartSizeX) * 0.5f + LowLevel::kSheetEdgeXMm;
    DrawSheetIn(x, true, true);

    MoveToTile();
    device.DarkCalibration();
    device.WhiteCalibration(CalibrationMode::BeforePair);

    MoveTo(x, device.GetXYPosMm().y);
    ScanToXyPos(x, kStripScanMm, ScanDirection::Forward, kStripScanMm);
    const float endY = device.GetXYPosMm().y;
    device.NormalizeLineSensor(ScanDirection::Forward);

    MoveTo(x, endY);
    ScanToXyPos(x, endY - kReverseScanMm, ScanDirection::Reverse);
    MoveTo(kScanStartXMm, device.GetXYPosMm().y - kStripScanMm);
    device.WhiteCalibration(CalibrationMode::AfterPair);
    device.NormalizeLineSensor(ScanDirection::Reverse);
    device.NormalizeSpectra(LowLevel::SpectraMode::Pair);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
