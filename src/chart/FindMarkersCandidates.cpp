#include "chart/FindMarkers.h"

#include "chart/ArgumentChecks.h"
#include "chart/LevelDetector.h"
#include "chart/SchwerpunktSuche.h"
#include "common/Logger.h"
#include "common/Numeric.h"
#include "lowlevel/CScanner.h"
#include "lowlevel/SheetPath.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

using LowLevel::SampleRange;

constexpr int kSlackSamples = 30;
constexpr int kSamplesBeforeSheet = 10;
constexpr float kShortestMarkerDistanceShare = 0.92f;
constexpr float kNoDistanceMm = 999.9f;

// The searches take a line of odd number for a reverse scan.
bool IsReverse(const ChartZeile& line)
{
    return line.lineNumber % 2 != 0;
}

// A mark predicted where the scan did not reach cannot be found on its line: that window is empty.
SampleRange WindowAround(float predictedX, const ChartZeile& line, const CScanner& scanner, int templateRows)
{
    const bool isReverse = IsReverse(line);
    const auto direction = isReverse ? ScanDirection::Reverse : ScanDirection::Forward;
    int nearest = 0;
    try {
        nearest = scanner.GetXSample(predictedX, direction, LowLevel::Sensor::Line);
    } catch (const TOLMException& failure) {
        if (failure.GetErrorCode() != ErrorCode::Inner)
            throw;
        return {};
    }
    const int sample = nearest - (isReverse ? scanner.GetScanHeader().samplesFwd : 0);
    return {std::max(sample - templateRows / 2 - kSlackSamples, 0),
            std::min(sample + kSlackSamples, line.Length())};
}

int LastSampleBeforeSheet(const ChartZeile& line, const CScanner& scanner)
{
    const float edgeX = LowLevel::kSheetEdgeXMm - scanner.GetCalibrationRecord().SpmOffset.x;
    for (int sample = 0; sample < line.Length(); ++sample)
        if (scanner.GetLineSensorPosition(sample) >= edgeX)
            return sample - 1;
    return kSlackSamples;
}

// Without a prediction, the first mark lies wherever that leaves room for the second.
SampleRange WindowWithoutPrediction(int mark, const ChartZeile& line, const CScanner& scanner,
                                    const ConfigurationData& options, int templateRows)
{
    const float shortestDistance = kShortestMarkerDistanceShare * options.GetFloat(OptionId::MarkerDistance);
    if (mark == 0) {
        const int edge = LastSampleBeforeSheet(line, scanner);
        // A narrow chart has a short scan. The room of the widest would take in its second mark as well.
        const float scanned = static_cast<float>(line.Length()) * line.samplingDistance;
        const float room = std::min(options.GetFloat(OptionId::MaxChartSizeX), scanned) - shortestDistance;
        int last = edge + Truncate(room / line.samplingDistance + 0.5f);
        if (IsReverse(line)) {
            // A reverse scan meets the right mark first and ends at the head's x 0, where the line sensor has
            // not yet reached the sheet. The left mark lies on the sheet, so the right one's centre lies at
            // least the shortest distance beyond the sheet's edge: the window ends half a template beyond
            // that, and leaves the left mark out.
            const float beforeSheet = LowLevel::kSheetEdgeXMm + scanner.GetCalibrationRecord().SpmOffset.x;
            last -= Truncate(beforeSheet / line.samplingDistance + 0.5f) - templateRows / 2;
        }
        return {edge - kSamplesBeforeSheet, std::min(last, line.Length())};
    }
    int firstMark = line.Length();
    for (const MarkCandidate& candidate : line.marks[0].Found())
        firstMark = std::min(firstMark, candidate.startSample);
    return {firstMark + Truncate(shortestDistance / line.samplingDistance) - kSlackSamples, line.Length()};
}

GridPoint FineOffsetOf(MarkCandidate& candidate, ChartZeile& line, SearchMode mode, MarkForm form)
{
    if (mode == SearchMode::Centroid)
        return SchwerpunktSuche::SucheSchwerpunkt(&line, &candidate);
    Require(mode == SearchMode::Hough, ErrorCode::SearchMode, "unexpected searching mode (", mode, ")!");
    return SchwerpunktSuche::SucheImHoughRaum(&line, &candidate, form);
}

}  // namespace

bool FindMarkers::SearchNextPositionMark(int line, SearchMode mode, const CScanner& scanner, int mark,
                                         float predictedX)
{
    ChartZeile& record = Record(line);
    Logger& logger = Logger::Instance();

    const int templateRows = quickSearch->GetMarkTemplate().rows;
    const SampleRange window = predictedX > 0
                                   ? WindowAround(predictedX, record, scanner, templateRows)
                                   : WindowWithoutPrediction(mark, record, scanner, *options, templateRows);
    logger.Log(LogfileType::Trace, "\nFindMarkers::SearchNextPositionMark( zeile ", record.lineNumber,
               ", marke ", mark, " ) -> Suchbereich = ", window.first, "..", window.last);

    const int count = quickSearch->QuickSearchForPositionMark(&record, mark, window.first, window.last);
    const auto form = options->GetChoice<MarkForm>(OptionId::FORM_OF_MARKS);
    for (int index = 0; index < count; ++index) {
        logger.Log(LogfileType::AreaOfInt, "\n========\t========\t========\nZeile ", record.lineNumber,
                   "\tMarke ", mark, "\tBereich ", index);
        MarkCandidate& candidate = record.marks[mark].candidates[index];
        candidate.fineOffset = FineOffsetOf(candidate, record, mode, form);
    }
    return count > 0;
}

float FindMarkers::GetMarkPositionY(const CScanner& scanner, int line, int mark, int candidate)
{
    return GetMarkPosition(scanner, line, mark, candidate).y;
}

LowLevel::PositionMm FindMarkers::GetMarkPosition(const CScanner& scanner, int line, int mark, int candidate)
{
    const ChartZeile& record = Record(line);
    return MachinePosition(scanner, record.marks.at(mark).candidates.at(candidate).Centre(),
                           record.sampleOffset);
}

bool FindMarkers::CheckMarkCentroids(const CScanner& scanner, int line, const MarkPrediction& prediction)
{
    ChartZeile& record = Record(line);
    const float patchHeight = options->GetFloat(OptionId::PatchSizeY);

    bool areBothNear = true;
    for (int mark = 0; mark < kMarksPerLine; ++mark) {
        // The highest diode sees the topmost mark, which is that of the first line.
        const int chosen = record.marks[mark].chosen = record.marks[mark].count - 1;
        const auto [x, y] = GetMarkPosition(scanner, line, mark, chosen);
        const float nominal = prediction[mark].YAt(x);
        if (std::abs(y - nominal) <= patchHeight)
            continue;
        // This line of the trace has no line feed before it, and so continues the line before.
        Logger::Instance().Log(LogfileType::Trace, "Schwerpunkt( ", y, " ) - Sollposition( ", nominal,
                               " ) > PatchHeight( ", patchHeight, " ) !");
        areBothNear = false;
    }
    return areBothNear;
}

bool FindMarkers::CheckMarkDistances(const CScanner& scanner, int line, const MarkPrediction& prediction,
                                     int attempt)
{
    ChartZeile& record = Record(line);
    const float largestDistance = options->GetFloat(OptionId::PatchSizeY) * 0.5f;
    Logger& logger = Logger::Instance();

    bool areBothNear = true;
    for (int mark = 0; mark < kMarksPerLine; ++mark) {
        logger.Log(LogfileType::ActualProblem, mark > 0 ? "\n\t" : "", '\t', mark, '\t', prediction[mark].y);
        int nearest = MarkRecord::kNoneChosen;
        float shortest = kNoDistanceMm;
        for (int candidate = 0; candidate < record.marks[mark].count; ++candidate) {
            const float y = GetMarkPositionY(scanner, line, mark, candidate);
            const float distance = std::abs(y - prediction[mark].y);
            logger.Log(LogfileType::ActualProblem, candidate > 0 ? "\n\t\t\t" : "", '\t', candidate, '\t', y,
                       '\t', distance);
            if (distance < shortest) {
                shortest = distance;
                nearest = candidate;
            }
        }

        if (nearest != MarkRecord::kNoneChosen && shortest < largestDistance) {
            record.marks[mark].chosen = nearest;
            logger.Log(LogfileType::ActualProblem, '\t', nearest);
            continue;
        }
        logger.Log(LogfileType::ActualProblem, attempt < kLevelAttempts - 1 ? "\tnot ok" : "\tNOT OK!");
        logger.Log(LogfileType::Trace, "\nAbstand der Marke ", mark, " von Sollposition ist zu gross (",
                   shortest, ")!");
        areBothNear = false;
    }
    return areBothNear;
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
