// Line-sensor images, through every search of chart recognition and its pictures. An image is a list of
// rectangles, so that one changed byte moves or recolours a whole shape.
#include "fuzz/Bench.h"
#include "fuzz/Target.h"

#include "chart/MarkOffsetSetting.h"
#include "common/Logger.h"
#include "highlevel/ChartRecognizer.h"
#include "lowlevel/CScanner.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/Chart.h"

#include <algorithm>
#include <cmath>

namespace Fuzz {
namespace {

using namespace HighLevel;
using LowLevel::kDiodeCount;
using LowLevel::SampleRecord;
using VirtualInstrument::ChartLayout;
using VirtualInstrument::MarkShape;
using VirtualInstrument::Point;
using VirtualInstrument::PrintedChart;

// Paints line-sensor images from the fuzzer's bytes and runs the searches of chart recognition on
// them. SearchImages takes the chart definition, sets up the logger and gives up to four images to
// one recognizer, so what an earlier image left in it can affect a later one. SearchImage picks
// the search and lets TakeImage fill the scanner before anything is loaded from it. The seeds go
// the other way: PutSeed prints a chart, views it through the simulated instrument and has
// PutImage describe the view as rectangles.
enum class Search { StartBar, BarSkew, Barcode, ChartCode, TwoCharacterCode, Marks, Count };

constexpr int kMostImages = 4;
constexpr int kMostSamples = 512;
// Serves both as the number of rows in the definition and as the limit for the line number, so a
// line is always one that the chart has.
constexpr int kRowCount = 200;
constexpr int kEveryLog = 17;
constexpr int kTileLevel = 128;  // the byte that stands for 1
// A signed byte times this step covers -3 mm to just under 3 mm.
constexpr float kOffsetStepMm = 3.0f / 128;

// The highest bytes stand for what only a recorded scan can hold.
float ValueOf(int level)
{
    // Counted down from the top byte: 0xFF is NAN and 0xFB is -1. From 0xFA downwards a byte is a
    // plain level, so 0xFA gives 250 / 128 = 1.953 and 0x80 gives 1.
    constexpr float kOddValues[] = {NAN, INFINITY, -INFINITY, 3e38f, -1.0f};
    const std::size_t fromTop = 0xFF - level;
    return fromTop < std::size(kOddValues) ? kOddValues[fromTop] : static_cast<float>(level) / kTileLevel;
}

// A reverse scan follows a forward one of a few samples.
void TakeImage(Input& input, CScanner& scanner, ScanDirection direction)
{
    constexpr int kForwardSamples = 3;
    // From 0 to 511. With 0 the scan has no samples, and the loops below do nothing.
    const int count = input.Word() % kMostSamples;
    const float distance = input.Float();
    // The elements of a braced list are evaluated from left to right, so x is read before y, as
    // PutImage writes them.
    const LowLevel::PositionMm start{input.Float(), input.Float()};
    const LowLevel::PositionMm step{input.Float(), input.Float()};
    const bool forward = direction == ScanDirection::Forward;
    scanner.GetScanHeader() = {.samplesFwd = forward ? count : kForwardSamples,
                               .samplesRev = forward ? 0 : count,
                               .fwdSamplingDist = distance,
                               .revSamplingDist = distance};
    // The scanner is shared by all images and runs, so samples of an earlier image would otherwise
    // remain around this one.
    std::ranges::fill(scanner.GetSamples(), SampleRecord{});

    const std::span<SampleRecord> samples = scanner.GetSamples(direction);
    const float background = ValueOf(input.Byte());
    for (int i = 0; i < count; ++i) {
        samples[i].posX = start.x + step.x * i;
        samples[i].posY = start.y + step.y * i;
        samples[i].lineSensor.fill(background);
    }
    // The count may be as high as 65535, and beyond the end of the input there are only zeros, so
    // the loop also stops when the bytes run out. Later rectangles paint over earlier ones.
    for (int rectangles = input.Word(); rectangles > 0 && input.HasMore(); --rectangles) {
        const int first = input.Word() % kMostSamples;
        // Cuts the rectangle off at the last sample: with 510 samples, one that starts at 500 and
        // is 40 long ends at 510. One that starts beyond the last sample gets an end below its
        // start and paints nothing.
        const int end = std::min(first + input.Byte(), count);
        const int diode = input.Byte() % kDiodeCount;
        // Limited to the diodes that are left, so the fill stays within the sample's array.
        const int diodes = std::min(input.Byte(), kDiodeCount - diode);
        const float value = ValueOf(input.Byte());
        for (int i = first; i < end; ++i)
            std::fill_n(&samples[i].lineSensor[diode], diodes, value);
    }
}

// Takes seven bytes: two flags, four sizes and the mark offset. The remaining options are fixed.
// The order of the list is the order of the bytes, and PutSeed has to match it.
void TakeDefinition(Input& input, ConfigurationData& options)
{
    const std::pair<OptionId, ConfigurationValue> definition[] = {
        {OptionId::FORM_OF_MARKS, input.Flag() ? MarkForm::Rectangle : MarkForm::Rhombus},
        {OptionId::PATCH_SEARCH_MODE, input.Flag() ? SearchMode::Hough : SearchMode::Centroid},
        {OptionId::LargeBarSizeX, static_cast<float>(input.Byte())},
        {OptionId::LargeBarSizeY, static_cast<float>(input.Byte())},
        {OptionId::MarkerDistance, static_cast<float>(input.Byte())},
        {OptionId::PatchSizeY, static_cast<float>(input.Byte())},
        {OptionId::ChartType, ChartType::Native},
        {OptionId::ChartSizeX, 230.0f},
        {OptionId::MaxChartSizeX, 246.45f},
        {OptionId::NumberOfRows, kRowCount},
        {OptionId::NumberOfColumns, 1},
        {OptionId::PatchSizeX, 6.0f},
        {OptionId::DistToLargeBar, 30.0f},
        {OptionId::DistToFirstField, 7.5f},
        {OptionId::DistToFirstLineY, 26.0f},
    };
    for (const auto& [id, value] : definition)
        options.Set(id, value);
    // This setting is a single shared object, so it is assigned on every run and no offset is
    // carried over from the previous input.
    Chart::MarkOffsetSetting::GetInstance() = {.offsetMm =
                                                   static_cast<std::int8_t>(input.Byte()) * kOffsetStepMm};
}

// The pictures are drawn after a failed search too.
bool SearchImage(Input& input, ChartRecognizer& recognizer, CScanner& scanner,
                 const ConfigurationData& options)
{
    // All choices are read for every search, even those it has no use for, so the image starts at
    // the same place and a mutation of the search byte keeps the rest of the input meaningful.
    const auto search = static_cast<Search>(input.Byte() % static_cast<int>(Search::Count));
    const ScanDirection direction = input.Flag() ? ScanDirection::Reverse : ScanDirection::Forward;
    const int line = input.Byte() % kRowCount;
    const Chart::LineKind kind = input.Flag() ? Chart::LineKind::Extra : Chart::LineKind::Row;
    const Chart::MarkPrediction prediction{{{input.Float(), input.Float()}, {input.Float(), input.Float()}}};
    TakeImage(input, scanner, direction);

    Logger& logger = Logger::Instance();
    Chart::MarkLines lines;
    if (search == Search::StartBar || search == Search::BarSkew) {
        // The same step is loaded, searched and drawn, so the picture shows what the search worked
        // on.
        const int step = search == Search::StartBar ? kStepAcrossBar : kStepAlongBar;
        recognizer.LoadPrescanStep(step, &scanner);
        const bool found = Accepts([&] {
            if (search == Search::StartBar)
                recognizer.FindStartBar(&scanner, options.GetFloat(OptionId::LargeBarSizeY));
            else
                recognizer.DetectBarSkew(&scanner, lines);
        });
        logger.LogPrescanStepPicture(LogfileType::PrescanPict, recognizer.GetPrescanStep(step));
        return found;
    }

    if (search == Search::Marks) {
        logger.LogImage(LogfileType::Image, scanner);
        // The line has to be loaded before its marks can be searched, and the pictures below are
        // drawn from the same line.
        recognizer.LoadChartLine(line, &scanner, direction, kind);
        const bool found =
            Accepts([&] { recognizer.SearchPositionMarks(&scanner, line, prediction, lines); });
        logger.LogChartLinePicture(LogfileType::Pict, recognizer.GetChartLine(line));
        logger.LogChartLinePictureX10(LogfileType::PictX10, recognizer.GetChartLine(line));
        return found;
    }

    // Works on the scanner's samples with a reader of its own and leaves the recognizer alone.
    // Finding no character is the failure here.
    if (search == Search::TwoCharacterCode) {
        Chart::BarcodeReader reader;
        reader.CollectSamples(scanner, direction);
        std::string readings;
        return reader.DetectTwoCharacterCode(readings).count > 0;
    }

    // Only Barcode and ChartCode are left at this point. Their calls are not wrapped in Accepts
    // here, so a refusal goes up to SearchImages and ends the images that follow as well.
    logger.LogScannerPicture(LogfileType::PrescanPict, scanner, direction);
    recognizer.SampleBarcode(&scanner, direction);
    std::string text = recognizer.ReadBarcode();
    if (search == Search::ChartCode)
        recognizer.SetupFromBarcode(text);
    return true;
}

bool SearchImages(Input input, int loggingLevel)
{
    // Kept between runs, as TakeImage sets the header and clears the samples for each image.
    static CScanner scanner;
    const auto options = std::make_shared<ConfigurationData>();
    TakeDefinition(input, *options);
    options->Set(OptionId::LoggingLevel, loggingLevel);
    // The logger is given the options of this run before the recognizer exists, so everything it
    // writes follows the level set above.
    Logger::Instance().SetOptionStore(options);

    bool found = true;
    const bool accepted = Accepts([&] {
        ChartRecognizer recognizer;
        recognizer.Init(options.get());
        // Uses up the byte between the definition and the first image, which is the last zero in
        // PutSeed's definition.
        recognizer.SetReplay(input.Flag());
        for (int image = 0; image < kMostImages && input.HasMore(); ++image)
            if (!SearchImage(input, recognizer, scanner, *options))
                found = false;
    });
    // Runs after a refusal too. RunPictures removes its folder only after this function has
    // returned, when the log files are already closed.
    Logger::Instance().CloseAll();
    return accepted && found;
}

bool RunImages(Input input)
{
    return SearchImages(input, 0);
}

// A target of its own, because writing the pictures takes many times as long as the searches.
bool RunPictures(Input input)
{
    const TestSupport::ScratchFolder folder;
    return SearchImages(input, kEveryLog);
}

// One rectangle for each run of diodes, as long as the following samples look the same.
std::string PutImage(Instrument& instrument, Point from, Point to)
{
    constexpr double kStepMm = 0.7;
    // Levels are rounded to multiples of 8, so that small differences do not split a surface into
    // many rectangles: 0.9 is 14.4 steps, is rounded to 14 and becomes level 112.
    constexpr int kLevelStep = 8;
    // Rounded down, after which the step is stretched to fit: 100 mm gives 142 samples at about
    // 0.704 mm. The path must be at least one step long, because the count is a divisor and picks
    // the row for the background.
    const int count = static_cast<int>(std::hypot(to.x - from.x, to.y - from.y) / kStepMm);
    const Point step{(to.x - from.x) / count, (to.y - from.y) / count};

    std::vector<std::array<int, kDiodeCount>> rows(count);
    for (int i = 0; i < count; ++i)
        std::ranges::transform(
            instrument.LineSensorView({from.x + step.x * i, from.y + step.y * i}, step), rows[i].begin(),
            [](double value) { return std::lround(value * kTileLevel / kLevelStep) * kLevelStep; });

    // The outermost diode in the middle of the scan supplies the background, and areas of that
    // level need no rectangle.
    const int background = rows[count / 2].back();
    std::string rectangles;
    int rectangleCount = 0;
    // Each pass takes the longest run of equal rows, and the next pass starts where it ended. The
    // inner loop does the same with the diodes of that row.
    for (int first = 0, end = 0; first < count; first = end) {
        const auto& row = rows[first];
        while (end < count && rows[end] == row)
            ++end;
        for (int diode = 0, next = 0; diode < kDiodeCount; diode = next) {
            while (next < kDiodeCount && row[next] == row[diode])
                ++next;
            if (row[diode] == background)
                continue;
            rectangles += Put::Word(first) + Put::Byte(end - first) + Put::Byte(diode) +
                          Put::Byte(next - diode) + Put::Byte(row[diode]);
            ++rectangleCount;
        }
    }
    // Field by field what TakeImage reads: count, distance, start, step, background, and then the
    // rectangles after their number.
    return Put::Word(count) + Put::Float(kStepMm) + Put::Float(from.x) + Put::Float(from.y) +
           Put::Float(step.x) + Put::Float(step.y) + Put::Byte(background) + Put::Word(rectangleCount) +
           rectangles;
}

std::string PutSeed(const ChartLayout& layout, Search search, bool reverse, bool hough = false)
{
    // Added to positions on the sheet to get the instrument's x, because the sheet's left edge
    // does not lie at 0.
    constexpr double kSheetEdgeMm = 20.84;
    constexpr double kMarginMm = 15;
    constexpr double kBarToBarcodeMm = 13;
    const PrintedChart chart = PrintChart(layout);
    Instrument instrument(SteadyModel());
    instrument.Feed(chart.sheet);

    const Point bar{kSheetEdgeMm + chart.bar.centre.x, chart.bar.centre.y};
    // Where the scan crosses the sheet: over the first marks, along the middle of the bar, or 13
    // mm past that middle for the barcodes.
    const double y = search == Search::Marks     ? chart.firstMark.y
                     : search == Search::BarSkew ? bar.y
                                                 : bar.y + kBarToBarcodeMm;
    Point from{0, y};
    Point to{kSheetEdgeMm + chart.sheet.Width() + kMarginMm, y};
    // The search for the bar needs a scan along the sheet instead, at the bar's own x and from
    // before the bar to 30 mm beyond its middle.
    if (search == Search::StartBar) {
        from = {bar.x, 3};
        to = {bar.x, bar.y + 2 * kMarginMm};
    }
    std::array<std::string, 2> marks;
    for (const auto side : {VirtualInstrument::Side::Left, VirtualInstrument::Side::Right})
        marks[static_cast<int>(side) ^ reverse] =
            Put::Float(kSheetEdgeMm + chart.Mark(0, side).x) + Put::Float(y);
    if (reverse)
        std::swap(from, to);

    using Put::Byte;
    const std::string definition = Byte(layout.markShape == MarkShape::Rectangle) + Byte(hough) +
                                   Byte(chart.bar.width) + Byte(chart.bar.height) +
                                   Byte(layout.MarkDistanceMm()) + Byte(layout.patchHeightMm) + Byte(0) +
                                   Byte(0);
    return definition + Byte(search) + Byte(reverse) + Byte(reverse) + Byte(0) + marks[0] + marks[1] +
           PutImage(instrument, from, to);
}

Seeds ImageSeeds()
{
    using VirtualInstrument::ChartKind;
    const ChartLayout plain{.rows = 2, .columns = 3};
    const ChartLayout rectangles{.rows = 2, .columns = 3, .markShape = MarkShape::Rectangle};
    // The marks are seeded in both shapes and both directions, and with both search modes.
    // TwoCharacterCode has no seed, so only a mutated search byte leads to it.
    return {
        PutSeed(plain, Search::StartBar, false),
        PutSeed(plain, Search::BarSkew, false),
        PutSeed({.kind = ChartKind::WithBarcode, .columns = 3, .barcodeText = "A"}, Search::Barcode, true),
        PutSeed({.kind = ChartKind::SelfDescribing, .columns = 3}, Search::ChartCode, false),
        PutSeed(plain, Search::Marks, false, false),
        PutSeed(plain, Search::Marks, true, true),
        PutSeed(rectangles, Search::Marks, true, false),
        PutSeed(rectangles, Search::Marks, false, true),
    };
}

}  // namespace

const Target kImages{RunImages, ImageSeeds};
// Reads the same format as kImages, so the seeds serve both targets and only the logging level
// differs.
const Target kPictures{RunPictures, ImageSeeds};

}  // namespace Fuzz
