/*
 * Supplies the scans, options and comparisons that the chart tests share. A scan is either made up
 * pixel by pixel or rendered: the sensor's line is cut through the printed sheet at each head
 * position, and the inks it crosses are spread over the diodes. Both ways fill the records of the
 * same device object through BeginScan. The sheet may lie askew, and InMachine and Scan must turn
 * it by the same angle in opposite directions.
 */
#include "ChartFixture.h"

#include "chart/MarkOffsetSetting.h"

#include <cmath>

namespace ChartTests {

namespace {

// Machine X of the sheet's left edge.
constexpr double kSheetEdgeMm = 9.0 + 11.84;
constexpr double kHalfSensorMm = 16.54 / 2;
// The grey that the sensor sees where it reaches beyond the sheet.
constexpr double kBacking = 0.25;
// A sample is the mean of this many cuts, which blurs edges in the direction of travel.
constexpr int kCutsPerSample = 4;

// Adds what each diode sees of the runs.
void Expose(const std::vector<Sheet::Run>& runs, const std::vector<double>& greys,
            LowLevel::DiodeValues& diodes)
{
    // The runs must come in order along the sensor, since each begins where the last one ended.
    // Their ends are shares of its length, from 0 to 1.
    double begin = 0;
    for (const Sheet::Run& run : runs) {
        const double grey = run.ink == Sheet::kOffSheet ? kBacking : greys[run.ink];
        const double end = run.end * kDiodeCount;
        // A diode on a border gets a part from either run. With 102 diodes, a run ending at 0.25
        // ends at 25.5, so diode 25 takes half its light from this run and half from the next.
        for (int diode = static_cast<int>(begin); diode < end && diode < kDiodeCount; ++diode)
            diodes[diode] +=
                grey * (std::min(end, diode + 1.0) - std::max(begin, diode + 0.0)) / kCutsPerSample;
        begin = end;
    }
}

}  // namespace

void Paint(ScanCopy& scan, int sampleCount, const Image& image)
{
    scan.sampleCount = sampleCount;
    scan.samplingDistance = kStepMm;
    // Assigning fresh records also clears flags and values left from an earlier painting.
    scan.samples.assign(sampleCount, {});
    for (int sample = 0; sample < sampleCount; ++sample)
        for (int diode = 0; diode < kDiodeCount; ++diode)
            scan.samples[sample].lineSensor[diode] = image(sample, diode);
}

testing::Matcher<LevelTriple> LevelsAre(float black, float threshold, float white)
{
    using testing::FloatNear;
    return testing::FieldsAre(FloatNear(black, 1e-5f), FloatNear(threshold, 1e-5f), FloatNear(white, 1e-5f));
}

int CountOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    // Moving on by one character counts overlapping finds too: "aa" occurs twice in "aaa".
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

ChartFixture::ChartFixture()
{
    // The options are filled in before the objects below are initialised with them, and the quick
    // search comes before the two that are given a pointer to it.
    options->Set(OptionId::ChartType, ChartType::Native);
    options->Set(OptionId::MaxChartSizeX, 246.45f);
    Define(PrintChart({}));
    SetLoggingLevel(0);
    logger.SetOptionStore(options);
    quickSearch.Init(options.get());
    preScan.Init(options.get(), &quickSearch);
    finder.Init(options.get(), &quickSearch);
}

ChartFixture::~ChartFixture()
{
    // Both are shared by the whole process; dropping them keeps one test's options and offset out
    // of the next. This body runs before the members go, so the logger is gone before the scratch
    // folder.
    Logger::DeleteInstance();
    MarkOffsetSetting::FreeInstance();
}

// Copies the chart's measures into the options, so that the search expects what was printed.
// Options not named here keep their values.
void ChartFixture::Define(const PrintedChart& chart)
{
    options->Set(OptionId::NumberOfRows, chart.layout.rows);
    options->Set(OptionId::PatchSizeY, static_cast<float>(chart.layout.patchHeightMm));
    options->Set(OptionId::LargeBarSizeX, static_cast<float>(chart.bar.width));
    options->Set(OptionId::MarkerDistance, static_cast<float>(chart.layout.MarkDistanceMm()));
    options->Set(OptionId::FORM_OF_MARKS, chart.layout.markShape);
    finder.SetNumberOfLines(chart.layout.rows);
}

std::span<LowLevel::SampleRecord> ChartFixture::BeginScan(ScanDirection direction, int sampleCount)
{
    LowLevel::ScanHeader& header = scanner.GetScanHeader();
    // A forward scan starts afresh and drops the reverse samples, while a reverse scan leaves the
    // forward count alone. A test that wants both must therefore make the forward one first. The
    // counts have to stand before the samples are asked for.
    if (direction == kForward)
        header.samplesFwd = sampleCount;
    header.samplesRev = direction == kForward ? 0 : sampleCount;
    header.fwdSamplingDist = header.revSamplingDist = kStepMm;
    return scanner.GetSamples(direction);
}

void ChartFixture::MakeUpScan(ScanDirection direction, int sampleCount, const Image& image)
{
    const auto records = BeginScan(direction, sampleCount);
    for (int sample = 0; sample < sampleCount; ++sample) {
        records[sample].posX = kStepMm * (direction == kForward ? sample : sampleCount - 1 - sample);
        records[sample].posY = 0;
        for (int diode = 0; diode < kDiodeCount; ++diode)
            records[sample].lineSensor[diode] = image(sample, diode);
    }
}

Point ChartFixture::InMachine(Point onSheet) const
{
    // The skew is the tangent of the angle, and dividing by this length makes it a pure rotation.
    // With a skew of 0.02 the sheet point (0, 100) lies 2.00 mm left of the sheet's edge position,
    // at a Y of 99.98.
    const double length = std::hypot(1, skew);
    return {kSheetEdgeMm + (onSheet.x - skew * onSheet.y) / length, (onSheet.y + skew * onSheet.x) / length};
}

void ChartFixture::Scan(const Sheet& sheet, Point from, Point to, ScanDirection direction)
{
    std::vector<double> greys;
    // The line sensor has no colours, so one reflectance, at 560 nm, stands for each ink.
    for (const VirtualInstrument::Ink& ink : sheet.Inks())
        greys.push_back(ink.reflectance(560));

    // Kept as a fraction so that neighbouring samples lie exactly one step apart; only the number
    // of samples is cut to a whole. A path of 140 mm gives 201.47 steps and 201 samples.
    const double stepCount = std::hypot(to.x - from.x, to.y - from.y) / kStepMm;
    const auto headAt = [&](double sample) {
        return Point{std::lerp(from.x, to.x, sample / stepCount),
                     std::lerp(from.y, to.y, sample / stepCount)};
    };
    // The inverse of InMachine for a point of the sensor, given by its distance from the head
    // along Y.
    const auto onSheet = [&](Point head, double belowCentre) {
        const double x = head.x - kSheetEdgeMm;
        const double y = head.y + belowCentre;
        return Point{(x + skew * y) / std::hypot(1, skew), (y - skew * x) / std::hypot(1, skew)};
    };

    std::vector<Sheet::Run> runs;
    int sample = 0;
    for (LowLevel::SampleRecord& record : BeginScan(direction, static_cast<int>(stepCount))) {
        record.posX = headAt(sample).x;
        record.posY = headAt(sample).y;
        // The noise is written first because Expose only adds to what is there.
        for (float& value : record.lineSensor)
            value = noise.Next();
        for (int cut = 0; cut < kCutsPerSample; ++cut) {
            // The cuts lie evenly about the sample's position. With a full exposure they are taken
            // at -0.375, -0.125, 0.125 and 0.375 of a step; with none, all four fall on the same
            // place.
            const Point head = headAt(sample + exposure * ((cut + 0.5) / kCutsPerSample - 0.5));
            // The cut runs from the larger Y to the smaller, so diode 0 is at the end with the
            // larger Y.
            sheet.Cut(onSheet(head, kHalfSensorMm), onSheet(head, -kHalfSensorMm), runs);
            Expose(runs, greys, record.lineSensor);
        }
        ++sample;
    }
}

}  // namespace ChartTests
