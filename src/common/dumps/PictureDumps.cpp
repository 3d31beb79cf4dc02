/*
 * Turns scans into pictures, with a row per sample and a column per diode, and writes their bytes
 * to the log of the given type. Pictures of a device scan are plain apart from the guides, while
 * those of a pre-scan step or a chart line also show flags and crosses. The crosses of the
 * unmagnified pictures go into the flags of the scan itself and stay there after the dump. The
 * magnified picture collects its crosses in a grid of its own and enlarges one sample at a time.
 * The methods that draw return at once when their log type is off, before they touch the scan.
 */
#include "common/Logger.h"

#include "chart/ChartZeile.h"
#include "chart/MarkOffsetSetting.h"
#include "chart/PrescanZeile.h"
#include "common/dumps/DeviceSamples.h"
#include "common/dumps/Picture.h"

#include <utility>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM {

using namespace Chart;

namespace {

constexpr int kThinSeparatorRows = 3;
constexpr int kThickSeparatorRows = 10;
constexpr int kCrossArm = 2;
constexpr int kMagnifiedCrossArm = 4;
constexpr int kGuideDiodes = 15;  // beyond the two centre diodes: the guides are 5 mm apart
constexpr int kLatestMagnifiedStart = 3000;

// Two yellow columns between which the marks should pass.
class Guides {
public:
    // Both columns stay at -1, which no diode index equals, so Over hands every flag back
    // unchanged.
    static Guides None() { return {}; }

    static Guides AroundMarks()
    {
        // The offset is subtracted from both sides, so the pair moves as a whole and keeps its
        // width. A guide that ends up outside the diode range is simply not drawn, because Over
        // only compares for equality.
        const int shift = MarkOffsetSetting::GetInstance().OffsetInDiodes();
        Guides guides;
        guides.low = kCentreDiodes.front() - shift - kGuideDiodes;
        guides.high = kCentreDiodes.back() - shift + kGuideDiodes;
        return guides;
    }

    PixelFlag Over(PixelFlag flag, int diode) const
    {
        return diode == low || diode == high ? PixelFlag::Yellow : flag;
    }

private:
    int low = -1;
    int high = -1;
};

// The picture takes the values as they were sampled. The separator rows at its end keep it apart
// from whatever is written to the same log next.
Picture GreyPicture(std::span<const LowLevel::SampleRecord> samples, Guides guides, int separatorRows)
{
    Picture picture;
    for (const LowLevel::SampleRecord& sample : samples)
        for (int diode = 0; diode < kDiodeCount; ++diode)
            picture.Add(guides.Over(PixelFlag::None, diode), sample.lineSensor[diode]);
    picture.AddSeparator(separatorRows);
    return picture;
}

// Sets the cells of a cross, unless it would reach outside a grid of that size.
template <typename SetCell>
void DrawCross(GridCell centre, int arm, GridCell size, SetCell setCell)
{
    // Both ends of both arms must lie in the grid, since setCell writes without a check of its
    // own. With an arm of 2, a scan of four samples would need a centre from 2 up to 1, so it gets
    // no cross at all.
    if (!IsWithin(centre.sample, arm, size.sample - 1 - arm) ||
        !IsWithin(centre.diode, arm, size.diode - 1 - arm))
        return;
    for (int step = -arm; step <= arm; ++step) {
        setCell(centre.sample + step, centre.diode);
        setCell(centre.sample, centre.diode + step);
    }
}

void DrawCross(ScanCopy& scan, GridCell centre, PixelFlag colour)
{
    DrawCross(centre, kCrossArm, {scan.Length(), kDiodeCount},
              [&](int sample, int diode) { scan.samples[sample].flags[diode] = colour; });
}

// The magnified picture also shows the candidates that an earlier search left in the record.
enum class Candidates { Found, AllSlots };

struct CandidateCrosses {
    struct Cross {
        GridCell centre;
        PixelFlag colour;
    };

    std::vector<Cross> crosses;
    float level = 0;  // from which the areas of interest are inverted
};

// The positions come out in picture cells: a scale of 1 gives samples and diodes, kMagnification
// gives cells of the enlarged picture.
CandidateCrosses CrossesOf(const ChartZeile& line, Candidates which, int scale)
{
    const auto scaled = [scale](int start, float fineOffset) {
        const auto factor = static_cast<float>(scale);
        // The fine offset is scaled before it is truncated, so the magnified cross keeps the
        // fraction that the plain one loses. Start 12 with offset 0.25 gives 110 + 7 = 117 at
        // scale 10, but 11 + 0 = 11 at scale 1.
        return (start - 1) * scale + Truncate(fineOffset * factor + 0.5f * factor);
    };

    CandidateCrosses result;
    for (const MarkRecord& mark : line.marks) {
        const int count = which == Candidates::Found ? mark.count : MarkRecord::kMaxCandidates;
        for (int index = 0; index < count; ++index) {
            const MarkCandidate& candidate = mark.candidates[index];
            // The level is taken before the test for diodes, so a slot without an area still
            // counts towards the maximum, though it gets no cross.
            result.level = std::max(result.level, candidate.level);
            if (candidate.diodeCount > 0)
                result.crosses.push_back({{scaled(candidate.startSample, candidate.fineOffset.sample),
                                           scaled(candidate.startDiode, candidate.fineOffset.diode)},
                                          index == mark.chosen ? PixelFlag::Red : PixelFlag::Green});
        }
    }
    return result;
}

// A flagged diode shows the level minus its value, which makes dark areas bright: at level 1.0 a
// value of 0.2 is shown as 0.8. Crosses that were drawn into the flags beforehand are inverted in
// the same way.
float ShownValue(const MessWert& sample, int diode, float level)
{
    const float value = sample.lineSensor[diode];
    return sample.flags[diode] == PixelFlag::None ? value : level - value;
}

// The ten rows of one sample. Drawing them on their own spares a grid of the whole line.
Picture MagnifiedSample(ChartZeile& line, int sample, const CandidateCrosses& candidates)
{
    std::vector<PixelFlag> cells(kMagnification * kMagnifiedColumns);
    for (const CandidateCrosses::Cross& cross : candidates.crosses) {
        // The cross is checked against the enlarged size of the whole line, although only ten rows
        // are kept here. A cross that spans two samples is thus drawn in parts, by the calls for
        // both.
        DrawCross(cross.centre, kMagnifiedCrossArm, {line.Length() * kMagnification, kMagnifiedColumns},
                  [&](int row, int column) {
                      // Row 123 belongs to sample 12 and becomes row 3 of this grid. Rows of other
                      // samples must be dropped, as they would overwrite cells of this one.
                      if (row / kMagnification == sample)
                          cells[row % kMagnification * kMagnifiedColumns + column] = cross.colour;
                  });
    }
    // The number appears once per block, on the sample where the first candidate of the first mark
    // starts.
    if (sample == line.marks[0].candidates[0].startSample)
        Logger::DrawLineNumber(line, cells);

    Picture picture;
    // Going back from cell to diode takes the column first and then divides it: columns 40 to 49
    // all show diode 4.
    for (int cell = 0; cell < std::ssize(cells); ++cell)
        picture.Add(cells[cell], ShownValue(line.samples[sample], cell % kMagnifiedColumns / kMagnification,
                                            candidates.level));
    return picture;
}

}  // namespace

void Logger::LogPrescanStepPicture(LogfileType type, PrescanZeile& step)
{
    if (!IsEnabled(type))
        return;
    // Adding 0.5 before the truncation rounds to the nearest cell, so 7.6 becomes 8. The crosses
    // must be in the flags before the loop below reads them.
    for (const Landmark& edge : {step.firstEdge, step.secondEdge})
        DrawCross(step, {Truncate(edge.sample + 0.5f), Truncate(edge.diode + 0.5f)}, PixelFlag::Red);

    Picture picture;
    // Only the first Length() entries belong to the scan; the container may hold more. Flags that
    // rank above Red are shown as Red, and the values are not inverted here.
    for (const MessWert& sample : std::span(step.samples).first(step.Length()))
        for (int diode = 0; diode < kDiodeCount; ++diode)
            picture.Add(std::min(sample.flags[diode], PixelFlag::Red), sample.lineSensor[diode]);
    picture.AddSeparator(kThinSeparatorRows);
    Write(type, picture.Bytes());
}

void Logger::LogScannerPicture(LogfileType type, const CScanner& scanner, ScanDirection direction)
{
    if (!IsEnabled(type))
        return;
    const auto samples = SamplesToDump(scanner, ForwardOrReverse(direction));
    Write(type, GreyPicture(samples, Guides::None(), kThinSeparatorRows).Bytes());
}

void Logger::LogImage(LogfileType type, const CScanner& scanner)
{
    if (!IsEnabled(type))
        return;
    // A reverse scan counts as the latest one as soon as the header reports samples for it.
    const auto latest =
        scanner.GetScanHeader().samplesRev > 0 ? ScanDirection::Reverse : ScanDirection::Forward;
    Write(type,
          GreyPicture(SamplesToDump(scanner, latest), Guides::AroundMarks(), kThickSeparatorRows).Bytes());
}

void Logger::LogChartLinePicture(LogfileType type, ChartZeile& line)
{
    if (!IsEnabled(type))
        return;
    // The crosses are worked out before any is drawn, and both they and the line number precede
    // the loop that reads the flags. A guide replaces the colour of a flagged cell, but its value
    // is still inverted.
    const CandidateCrosses candidates = CrossesOf(line, Candidates::Found, 1);
    for (const CandidateCrosses::Cross& cross : candidates.crosses)
        DrawCross(line, cross.centre, cross.colour);
    DrawLineNumber(line);

    const Guides guides = type == LogfileType::PrescanPict ? Guides::None() : Guides::AroundMarks();
    Picture picture;
    for (const MessWert& sample : std::span(line.samples).first(line.Length()))
        for (int diode = 0; diode < kDiodeCount; ++diode)
            picture.Add(guides.Over(sample.flags[diode], diode), ShownValue(sample, diode, candidates.level));
    picture.AddSeparator(kThickSeparatorRows);
    Write(type, picture.Bytes());
}

void Logger::LogChartLinePictureX10(LogfileType type, ChartZeile& line)
{
    if (!IsEnabled(type))
        return;
    const CandidateCrosses candidates = CrossesOf(line, Candidates::AllSlots, kMagnification);
    for (const MarkRecord& mark : line.marks) {
        // The range starts out empty, from 3000 to 0, so a mark without candidates draws nothing.
        // Candidates at 40 with 12 samples and at 45 with 20 give samples 40 to 64.
        int first = kLatestMagnifiedStart;
        int end = 0;
        for (const MarkCandidate& candidate : mark.Found()) {
            first = std::min(first, candidate.startSample);
            end = std::max(end, candidate.startSample + candidate.sampleCount);
        }
        // Clamped to the scan, because MagnifiedSample indexes line.samples directly. Marks whose
        // ranges overlap repeat the shared samples, as each mark has its own block.
        for (int sample = std::max(first, 0); sample < std::min(end, line.Length()); ++sample)
            Write(type, MagnifiedSample(line, sample, candidates).Bytes());
    }

    Picture separator;
    separator.AddSeparator(kThinSeparatorRows, kMagnifiedColumns);
    Write(type, separator.Bytes());
}

void Logger::LogPendingPictures(ChartZeile& line, bool& pictureRequested, bool& magnifiedRequested)
{
    // The request is cleared before the picture is drawn, so it is used up even if the log type is
    // off. The order of the two pictures matters: the first leaves crosses in the line's flags,
    // and the second reads those flags to decide which values to invert.
    if (std::exchange(pictureRequested, false))
        LogChartLinePicture(LogfileType::Pict, line);
    if (std::exchange(magnifiedRequested, false))
        LogChartLinePictureX10(LogfileType::PictX10, line);
}

}  // namespace Orvandel::DeviceDriver::TOLM
