/*
 * Checks the arguments of each recognition step, passes the step on to the pre-scan, the barcode
 * reader or the mark finder, and carries the levels along. Init has to come first, since it
 * connects the parts to the options and resets the levels. The start bar search then replaces the
 * levels, while the bar skew and the mark searches mix theirs in. The barcode reader only receives
 * them. For a chart described by its barcode, SetupFromBarcode completes what Init leaves open.
 */
#include "highlevel/ChartRecognizer.h"

#include "chart/ArgumentChecks.h"
#include "chart/LevelDetector.h"
#include "common/Logger.h"
#include "common/Numeric.h"

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using Chart::Require;
using Chart::RequireScanner;

// How much newly found levels count against those in use. The bar shows far more black than a mark does.
constexpr float kBarLevelsWeight = 2.0f;
constexpr float kMarkLevelsWeight = 1.0f;

bool IsStep(int step)
{
    return step == kStepAcrossBar || step == kStepAlongBar;
}

// A variable of an enum type can hold a number that is none of its enumerators, so the value is
// checked before it is used.
void CheckDirection(ScanDirection direction)
{
    Require(direction == ScanDirection::Forward || direction == ScanDirection::Reverse,
            ErrorCode::UnexpectedScanDirection, "unexpected scan direction (", direction, ")\n");
}

}  // namespace

// Fetches the shared level detector early; the destructor frees it, which ties it to the life of
// this object.
ChartRecognizer::ChartRecognizer()
{
    Chart::LevelDetector::GetInstance();
}

ChartRecognizer::~ChartRecognizer()
{
    Chart::LevelDetector::FreeInstance();
}

void ChartRecognizer::Init(ConfigurationData* store)
{
    // The quick search is set up before the pre-scan and the mark finder, which are both handed a
    // pointer to it.
    quickSearch.Init(store);
    preScan.Init(store, &quickSearch);
    markFinder.Init(store, &quickSearch);
    barcodeReader.Init(store);
    options = store;

    const ChartType type = options->GetChartType();
    // A failed validation throws from here, so the replay flag, the levels and the number of lines
    // keep their former values, although the parts already have the new store.
    if (type != ChartType::BarcodeChartinfo)
        ValidateChartDefinition();

    replay = false;
    levels.SetDefault();

    if (type == ChartType::EdgeToEdgeScan) {
        // Overwrites the row count in the caller's store, after the given one has been validated.
        // With 3 graybars the mark finder gets 2 + 3 + 1 = 6 lines.
        options->Set(OptionId::NumberOfRows, kEdgeToEdgePatchRows);
        markFinder.SetNumberOfLines(EdgeToEdgeLineCount(options->GetInt(OptionId::NumberOfGraybars)));
    } else if (type != ChartType::BarcodeChartinfo) {
        markFinder.SetNumberOfLines(options->GetInt(OptionId::NumberOfRows));
    }
}

// Clears the collected scans and lines only. The options, the levels and the replay flag stay
// until the next Init.
void ChartRecognizer::Reset()
{
    preScan.Clear();
    markFinder.RemoveAllLines();
    barcodeReader.Reset();
}

void ChartRecognizer::LoadPrescanStep(int step, const CScanner* scanner)
{
    Require(IsStep(step), ErrorCode::UnexpectedStep, "unexpected value of prescan step (", step, ")!\n");
    preScan.CopyStep(step, &RequireScanner(scanner), Sampling());
}

Chart::StartBar ChartRecognizer::FindStartBar(const CScanner* scanner, float nominalWidth)
{
    RequireScanner(scanner);
    Require(IsWithin(nominalWidth, kMinBarWidthMm, kMaxBarWidthMm), ErrorCode::UnexpectedBarWidth,
            "unexpected value of sollbreite (", nominalWidth, ")!\n");

    Chart::PrescanZeile& step = preScan.GetPrescanZeile(kStepAcrossBar);
    step.SetLevels(levels);
    const Chart::StartBar bar = preScan.SearchStartbalken(kStepAcrossBar, scanner, nominalWidth);
    // The levels in use serve as a start for the search and are then replaced, not mixed. If the
    // search throws, they stay as they were.
    levels = step.GetLevels();
    return bar;
}

float ChartRecognizer::DetectBarSkew(const CScanner* scanner, Chart::MarkLines& lines)
{
    RequireScanner(scanner);
    // Emptied before the search, so that the caller is not left with old lines if it throws. The
    // reverse line stays empty.
    lines = {};

    Chart::PrescanZeile& step = preScan.GetPrescanZeile(kStepAlongBar);
    step.SetLevels(levels);
    const Chart::BarSkew bar = preScan.DetectSchraegeDesBalkens(kStepAlongBar, scanner);
    // Unlike in FindStartBar, the levels are blended: those in use enter with weight 1, those of
    // the bar with weight 2.
    MixInLevels(step.GetLevels(), kBarLevelsWeight);
    lines.forward = bar.corners;
    return bar.width;
}

void ChartRecognizer::SampleBarcode(const CScanner* scanner, ScanDirection direction)
{
    RequireScanner(scanner);
    CheckDirection(direction);
    barcodeReader.CollectSamples(*scanner, direction);
}

std::string ChartRecognizer::ReadBarcode()
{
    barcodeReader.SetLevels(levels);
    std::string text = barcodeReader.SearchBarcode();
    Logger::Instance().Log(LogfileType::Trace, "\nBarcode Text = '", text, "'");
    return text;
}

void ChartRecognizer::SetupFromBarcode(std::string& text)
{
    // The chart code has to be applied first, because the row count and the validation below read
    // the options. The line count is set even if the validation then throws.
    barcodeReader.ApplyChartCode(text);
    markFinder.SetNumberOfLines(options->GetInt(OptionId::NumberOfRows));
    ValidateChartDefinition();
}

void ChartRecognizer::LoadChartLine(int line, const CScanner* scanner, ScanDirection direction,
                                    Chart::LineKind kind)
{
    RequireScanner(scanner);
    CheckDirection(direction);
    markFinder.LoadChartLine(line, scanner, direction, kind, Sampling());
}

void ChartRecognizer::SearchPositionMarks(const CScanner* scanner, int line,
                                          const Chart::MarkPrediction& prediction, Chart::MarkLines& lines)
{
    RequireScanner(scanner);
    // GetChartLine also checks the line number, so a wrong one fails before any levels are
    // touched. The record is a reference: the search works on the levels set here, and the result
    // is read back from it.
    Chart::ChartZeile& record = GetChartLine(line);
    record.SetLevels(levels);
    markFinder.SearchPositionMarks(line, options->GetChoice<SearchMode>(OptionId::PATCH_SEARCH_MODE), scanner,
                                   lines, prediction);
    MixInLevels(record.GetLevels(), kMarkLevelsWeight);
}

Chart::ChartZeile& ChartRecognizer::GetChartLine(int line)
{
    CheckLine(line);
    return markFinder.GetChartZeile(line);
}

Chart::PrescanZeile& ChartRecognizer::GetPrescanStep(int step)
{
    Require(IsStep(step), ErrorCode::UnexpectedStep, "unexpected value of step (", step, ")\n");
    return preScan.GetPrescanZeile(step);
}

Chart::SamplingCheck ChartRecognizer::Sampling() const
{
    return replay ? Chart::SamplingCheck::Skip : Chart::SamplingCheck::Run;
}

void ChartRecognizer::CheckLine(int line) const
{
    // Before Init there are no options, so the row count is taken as 0 and any line is refused
    // with an error instead of reading through a null pointer.
    const int rows = options ? options->GetInt(OptionId::NumberOfRows) : 0;
    Require(options && Chart::IsChartLine(line, rows), ErrorCode::UnexpectedChartLine,
            "unexpected number of chart lines (", line, ") - ", rows, " lines are declared !\n");
}

void ChartRecognizer::MixInLevels(const Chart::LevelTriple& found, float weight)
{
    levels = Chart::LevelDetector::GetInstance().MixLevels(levels, 1.0f, found, weight);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
