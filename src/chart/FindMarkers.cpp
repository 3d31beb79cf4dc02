/*
 * Holds the records of the chart lines and runs the search for the two marks of a line. Loading
 * copies a scan from the device object into a record; the search then tries one set of levels
 * after another until both marks are found and plausible, converts their centres to machine
 * positions and hands the line through them to the caller. Init and SetNumberOfLines come first:
 * the one supplies the options and the quick search, the other the records.
 */
#include "chart/FindMarkers.h"

#include "chart/ArgumentChecks.h"
#include "chart/LevelDetector.h"
#include "common/Logger.h"
#include "lowlevel/CScanner.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constexpr int kLinesPerPair = 2;

void LogResult(const ChartZeile& line)
{
    Logger& logger = Logger::Instance();
    for (const LogfileType type : {LogfileType::Trace, LogfileType::Positions, LogfileType::PosPixels})
        logger.LogBarTable(type, &line, line.results[0].machine, line.results[1].machine, 0);
    logger.LogSearchLevels(LogfileType::Trace, line.currentLevels, "nach SearchPositionMarks");
}

}  // namespace

// Both objects are borrowed and later used without a null check, so they must outlive their use
// here.
void FindMarkers::Init(const ConfigurationData* store, SchnellSuche* search)
{
    options = store;
    quickSearch = search;
}

void FindMarkers::SetNumberOfLines(int count)
{
    // Resizing may move the records, which invalidates references handed out earlier.
    lines.resize(std::max(count, kLinesPerPair));
}

ChartZeile& FindMarkers::Record(int line)
{
    Require(HasRecord(line), ErrorCode::UnexpectedChartLine, "unexpected chartline (", line, ")");
    return lines[line];
}

ChartZeile& FindMarkers::GetChartZeile(int line)
{
    const int rowCount = options->GetInt(OptionId::NumberOfRows);
    // The declared rows and the records held are counted separately, so the number has to pass
    // both checks.
    Require(IsChartLine(line, rowCount), ErrorCode::UnexpectedChartLine, "unexpected number of chart line (",
            line, ") - ", rowCount, " lines are declared !");
    return Record(line);
}

void FindMarkers::LoadChartLine(int line, const CScanner* scanner, ScanDirection direction, LineKind kind,
                                SamplingCheck check)
{
    const int rowCount = options->GetInt(OptionId::NumberOfRows);
    // An extra line is exempt from the row limit and needs only an existing record.
    Require(kind == LineKind::Extra || (line >= 0 && line < rowCount), ErrorCode::UnexpectedChartLine,
            "unexpected number of chart lines (", line, ") - ", rowCount, " lines are declared !");
    const CScanner& device = RequireScanner(scanner);

    ChartZeile& record = Record(line);
    // Only the last pair of lines can still be searched or pictured, and fresh memory for every line would
    // cost more than the search itself.
    if (line >= kLinesPerPair && record.samples.empty())
        record.samples = std::exchange(lines[line - kLinesPerPair].samples, {});
    record.lineNumber = line;
    record.kind = kind;
    record.direction = direction;
    // With 500 forward samples at the device, sample 20 of a reverse line is the device's sample
    // 520.
    record.sampleOffset = direction == ScanDirection::Forward ? 0 : device.GetScanHeader().samplesFwd;
    record.Load(device, direction, check);

    // Load has to come first: the loop writes by index and relies on a sample being there for each
    // source.
    const auto sources = device.GetSamples(ForwardOrReverse(direction));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        record.samples[i].spectrum = sources[i].spectra[LowLevel::SampleRecord::kRemissionRow];
        record.samples[i].lab = sources[i].lab;
    }
    if (Logger::Instance().IsEnabled(LogfileType::Histogramm))
        record.LogHistogram(Concat("Zeile ", line));
}

bool FindMarkers::SearchMarksOnce(int line, SearchMode mode, const CScanner& scanner,
                                  const MarkPrediction& prediction, int attempt)
{
    const ChartZeile& record = lines[line];
    Logger::Instance().Log(LogfileType::ActualProblem, '\n', record.lineNumber, '\t', attempt);

    // Mark 0 goes first, because without a prediction the window for mark 1 is measured from the
    // candidates of mark 0.
    for (int mark = 0; mark < kMarksPerLine; ++mark)
        if (!SearchNextPositionMark(line, mode, scanner, mark, prediction[mark].x))
            return false;

    // The first line's place is known only roughly, from the start bar.
    const bool isFirstLine = record.lineNumber == 0 || record.kind == LineKind::Extra;
    // Either check also sets the chosen candidates, which the return below reads only if the check
    // succeeded.
    const bool arePlausible = isFirstLine ? CheckMarkCentroids(scanner, line, prediction)
                                          : CheckMarkDistances(scanner, line, prediction, attempt);

    // A mark too faint for the fine search would be placed at its area's corner, millimetres off.
    return arePlausible && record.marks[0].Chosen().HasCentre() && record.marks[1].Chosen().HasCentre();
}

void FindMarkers::SearchPositionMarks(int line, SearchMode mode, const CScanner* scanner, MarkLines& found,
                                      const MarkPrediction& prediction)
{
    Require(mode != SearchMode{}, ErrorCode::SearchMode, "unexpected value of searching mode (", mode, ")");
    Require(HasRecord(line), ErrorCode::UnexpectedChartLine, "unexpected ChartZeile (", line, ")");
    const CScanner& device = RequireScanner(scanner);

    ChartZeile& record = lines[line];
    found.Of(record.direction) = {};
    // Comes before the first attempt, since the search windows depend on the template's row count.
    quickSearch->BuildMarkTemplate(options->GetChoice<MarkForm>(OptionId::FORM_OF_MARKS),
                                   record.samplingDistance);

    for (int attempt = 0; !SearchMarksOnce(line, mode, device, prediction, attempt);) {
        ++attempt;
        // Attempt 0 uses the levels as they were set, and the last one has number kLevelAttempts -
        // 1.
        Require(attempt < kLevelAttempts, ErrorCode::MarksNotFound, "chart line ", record.lineNumber,
                ": marks not found !");
        for (MarkRecord& mark : record.marks)
            mark.Reset();
        // Each retry starts from the base levels, so the factors do not pile up: attempt 1 scales
        // them by 1.04, attempt 2 by 1 / 1.04, as far as kLevelAttempts allows.
        record.currentLevels =
            LevelDetector::GetInstance().NextLevels(record.baseLevels, attempt, LevelSteps::Small);
    }

    for (int mark = 0; mark < kMarksPerLine; ++mark) {
        const GridPoint centre = record.marks[mark].Chosen().Centre();
        record.results[mark] = {centre, MachinePosition(device, centre, record.sampleOffset)};
    }
    found.Of(record.direction) =
        MarkLine::Through(record.results[0].machine, record.results[1].machine, record.direction);
    LogResult(record);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
