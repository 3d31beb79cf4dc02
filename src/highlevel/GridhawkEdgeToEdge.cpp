// An edge-to-edge chart: one row of patches, gray bars across the sheet, and a closing line of marks. The
// bars carry no marks, so they are found by the feed alone; the closing marks show that it was right.
#include "highlevel/Gridhawk.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

void Gridhawk::MeasureEdgeToEdgeChart()
{
    RunChartFlow([&] {
        options->Set(OptionId::NumberOfRows, kEdgeToEdgePatchRows);
        recognizer.ValidateChartDefinition();  // the bars' options may have changed since the pre-scan
        const Chart::MarkLine preScannedMarks = currentLines.reverse;
        MeasureNextRow();
        if (sheetDoubtMm > 0)
            RestoreCountFromMarks(preScannedMarks);

        options->Set(OptionId::NumberOfRows,
                     EdgeToEdgeLineCount(options->GetInt(OptionId::NumberOfGraybars)));
        MeasureGraybars();

        MoveHome(false);
        EndChart();
    });
}

// A retry had to guess the y count. Its error would pass for the feed's, and grow from bar to bar; but the
// marks have not moved on the sheet since the pre-scan saw them.
void Gridhawk::RestoreCountFromMarks(const Chart::MarkLine& preScannedMarks)
{
    const Chart::MarkLine seen = std::exchange(currentLines.reverse, preScannedMarks);
    const float error = ((seen.leftY - preScannedMarks.leftY) + (seen.rightY - preScannedMarks.rightY)) / 2;
    DeclareY(rememberedY - error);
}

void Gridhawk::MeasureGraybars()
{
    // The closing line is drawn only once its marks are found. Had anything stopped the search, its picture
    // shows how far it got.
    RunChartFlow(
        [&] {
            const float feedRatio = FeedRatioBelowBarMiddle();
            do {
                pictureRequested = magnifiedPictureRequested = false;
                DoTheUScanEdgeToEdgeScanChart(currentRow, currentLines, feedRatio);
            } while (IsGraybar(currentRow));
        },
        CleanUpAfter::AnyFailure);
}

// The feed ratio that carries the scans down to the bars, from the start bar to the patches' marks. It is
// taken below the bar's middle: the bar's centre line is measured a little inside each of its ends, so that
// its slope falls short, and the line is right only there. The marks need not lie about that middle.
float Gridhawk::FeedRatioBelowBarMiddle() const
{
    const Chart::MarkLine& marks = currentLines.reverse;
    const Chart::MarkLine& bar = referenceLines.reverse;
    const float middle = (bar.leftX + bar.rightX) * 0.5f;
    return (marks.YAt(middle) - (bar.leftY + bar.rightY) * 0.5f) / Length(OptionId::DistToFirstLineY);
}

void Gridhawk::DoTheUScanEdgeToEdgeScanChart(int row, Chart::MarkLines lines, float feedRatio)
{
    BeginPair();
    const float xEnd = ScanEndX();
    const RetryRule rule{
        .maxSheetDoubtMm = kMaxBlindScanErrorMm,
        .begin = [&] { return Concat("Retry 'DoTheUScanEdgeToEdgeScanChart': Zeile = ", currentRow); },
    };
    ScanWithRetry(rule, [&] {
        RewindTo(row, lines);
        ScanGraybars(feedRatio, xEnd);
    });
}

void Gridhawk::ScanGraybars(float feedRatio, float xEnd)
{
    RememberDeviceY();
    const int row = currentRow;
    const int bar = row - kEdgeToEdgePatchRows;
    const float interval = Length(OptionId::GrayBarInterval);
    const float toMarkLine = Length(OptionId::GrayBarChartline);

    // The marks were found with the line sensor, and the spot lies beside it by the spectrometer's offset:
    // on a skewed sheet the bar lies as much lower there as the slope falls over that offset.
    const float spotAside = currentLines.reverse.Slope() * Calibration().SpmOffset.x;
    const float belowPatches = (static_cast<float>(bar) * interval + toMarkLine) * feedRatio;
    ScanGraybarForward(PathAlong(currentLines.reverse, kScanStartXMm, xEnd, belowPatches + spotAside));
    ++currentRow;

    // The closing line is only searched for its marks, so it is the line sensor that must meet it.
    const bool last = !IsGraybar(currentRow);
    const float reverseBelowPatches = belowPatches + (last ? toMarkLine : interval) * feedRatio;
    ScanGraybarReverse(
        PathAlong(currentLines.reverse, xEnd, kScanStartXMm, reverseBelowPatches + (last ? 0.0f : spotAside)),
        last);
    if (last)
        SearchClosingMarks(reverseBelowPatches, feedRatio);
    ++currentRow;

    device.NormalizeSpectra(LowLevel::SpectraMode::Pair);
    EvaluateGraybarLine(row);
    LogPair(LogfileType::SwInterfaceLog,
            last ? Concat("Graybar ", bar, " + last chartline") : Concat("Graybars ", bar, " + ", bar + 1));
}

void Gridhawk::ScanGraybarForward(const ScanPath& path)
{
    ScanForward(path);
    AnalyzeGraybarScan(ScanDirection::Forward, false);
}

void Gridhawk::ScanGraybarReverse(const ScanPath& path, bool last)
{
    ScanReverse(path);
    AnalyzeGraybarScan(ScanDirection::Reverse, last);
}

void Gridhawk::AnalyzeGraybarScan(ScanDirection direction, bool skipPictures)
{
    LoadLineScan(direction);
    if (!skipPictures)
        LogPendingPictures();
}

// On a sheet that lies askew, what lies further down the sheet lies further across too: by the skew times the
// distance, both in the sheet's own millimetres. The scan follows the patches' slope, and meets the marks
// where they have moved to.
void Gridhawk::SearchClosingMarks(float belowPatches, float feedRatio)
{
    const Chart::MarkLine& patches = currentLines.reverse;
    const float across = patches.Slope() / feedRatio * (belowPatches / feedRatio);
    const auto below = [&](float x) {
        return Chart::VertRefPos{x - across, patches.YAt(x - across) + belowPatches};
    };
    SearchLineMarks({below(patches.rightX), below(patches.leftX)});
}

bool Gridhawk::IsGraybar(int row) const
{
    return row - kEdgeToEdgePatchRows < options->GetInt(OptionId::NumberOfGraybars);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
