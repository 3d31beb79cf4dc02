// Moves, scans and what they measure, against the virtual instrument.
#include "lowlevel/CScanner.h"

#include "support/Failure.h"
#include "virtual-instrument/Truth.h"
#include "virtual-instrument/backend/Bench.h"
#include "virtual-instrument/sheets/Inks.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using namespace VirtualInstrument;
using testing::Contains;
using testing::Each;
using testing::Not;
using testing::StartsWith;

constexpr auto kForward = ScanDirection::Forward;
constexpr auto kReverse = ScanDirection::Reverse;

// At the default sample period of 9.952 ms.
class Motion : public testing::Test {
protected:
    Motion()
    {
        scanner.Init();
        scanner.SetupScan(kDefaultScanSettings);
        bench->ClearTranscript();
    }

    Bench bench{Model{}};
    CScanner scanner;
    const ScanHeader& header = scanner.GetScanHeader();
};

TEST_F(Motion, LongerAxisSetsThePace)
{
    // X runs at 69.82 mm/s with timer 23, and Y at 70.53 mm/s with timer 8.
    const struct {
        PositionMm target;
        std::string command;
        float samplingDistance;
    } cases[] = {
        {{100, 0}, "S g 0090 0010 0017 0000", 0.6949f},      // 143.9 samples, rounded
        {{100, -1}, "S g 0090 0010 0017 fcd8", 0.6949f},     // Y timer -808
        {{-5, 5}, "S g 0007 0010 ffe9 0008", 0.6949f},       // X leads on a tie
        {{0, -70}, "S g 0063 0010 0000 fff8", 0.7019f},      // 99.7 samples, cut
        {{7, 70}, "S g 0063 0010 00e4 0008", 0.7019f},       // X timer 228
        {{100, 0.02f}, "S g 0090 0010 0017 0000", 0.6949f},  // too slow for the Y timer
        {{0, 0}, "S g 0000 0010 0017 0000", 0.6949f},
    };
    for (const auto& scan : cases) {
        scanner.MoveAbsXyMm(0, 0);
        bench->ClearTranscript();
        scanner.ScanToXyPos(scan.target.x, scan.target.y, kForward);
        EXPECT_THAT(bench->Commands(), testing::ElementsAre("L b 00", "I M", scan.command, "I M"));
        EXPECT_NEAR(header.fwdSamplingDist, scan.samplingDistance, 0.0001);
        EXPECT_NO_THROW(scanner.NormalizeLineSensor(kForward));
    }
}

TEST_F(Motion, ReverseScanBelongsToTheForwardScanBeforeIt)
{
    scanner.MoveAbsXyMm(20, 3);
    scanner.ScanToXyPos(120, 3, kForward);
    const ScanHeader forwardOnly = header;
    scanner.MoveAbsXyMm(110, 9);
    scanner.ScanToXyPos(60, 9, kReverse);
    scanner.NormalizeLineSensor(kReverse);

    EXPECT_EQ(header.samplesFwd, 144);
    EXPECT_EQ(header.samplesRev, 72);
    EXPECT_EQ(header.fwdPosX2, forwardOnly.fwdPosX2);
    EXPECT_NEAR(header.revPosX2, bench->GetState().headMm, 0.001);
    EXPECT_NEAR(header.revEndTime - header.revStartTime, (72 + 5) * 0.009952, 0.03);
    for (const float ramp : {header.fwdRampUpDnDist, header.revRampUpDnDist})
        EXPECT_NEAR(ramp, -0.45 * 0.6949, 0.05) << "the virtual head has no ramps";
    EXPECT_NEAR(scanner.GetSampleRecord(144 + 50).posX, 110 - 50 * 0.6949, 0.08);
    EXPECT_NEAR(scanner.GetSampleRecord(144 + 50).posY, 9, 0.014);

    scanner.ScanToXyPos(80, 9, kForward);
    EXPECT_THAT((std::array{header.revPosX1, header.revPosY2, header.revEndTime, header.revSamplingDist}),
                Each(0));
    EXPECT_EQ(header.samplesRev, 0);
}

TEST_F(Motion, MillimetresAreRoundedToMicrosteps)
{
    scanner.MoveAbsXyMm(0.04f, -50);
    scanner.SetYPosMm(887.44f);
    EXPECT_THAT(bench->Commands(), testing::ElementsAre("I M", "M A 0001 f8ca", "m Y 0000 7fff"));
    EXPECT_NEAR(scanner.GetXYPosMm().y, 887.44, 0.01);
}

TEST_F(Motion, TargetThatTheCountCannotHoldMovesNothing)
{
    const std::string tooFar = "Y position out of range: 887.5 mm \r\n";
    EXPECT_FAILS(scanner.MoveAbsXyMm(0, 887.5f), 14027, tooFar);
    EXPECT_FAILS(scanner.SetYPosMm(887.5f), 14027, tooFar);
    EXPECT_FAILS(scanner.ScanToXyPos(0, 887.5f, kForward), 14027, tooFar);

    for (const float mm : {-3000.0f, 6000.0f, 1e30f, INFINITY, NAN}) {
        EXPECT_FAILS(scanner.MoveAbsXyMm(mm, 0), 14027, "MoveAbsXy failed \r\n\r\nint16 overflow");
        EXPECT_FAILS(scanner.SetYPosMm(mm), 14027, "SetYPos failed \r\nint16 overflow");
        EXPECT_FAILS(scanner.ScanToXyPos(mm, 0, kForward), 14027, StartsWith("X position out of range"));
        EXPECT_FAILS(scanner.ScanToXyPos(0, mm, kForward), 14027, StartsWith("Y position out of range"));
    }
    EXPECT_THAT(bench->Commands(), Each("I M"));
}

TEST_F(Motion, RequestThatDoesNotFitIsRefusedUnsent)
{
    const std::string tooMany = "too much sampling points in measure cmd";
    EXPECT_FAILS(scanner.MeasureMoving(9000, 1001, 23, 0), 0, tooMany);
    EXPECT_FAILS(scanner.MeasureMoving(9996, 2, 23, 0), 0) << "no room for the dummy records";
    EXPECT_FAILS(scanner.MeasureMoving(-1, 2, 23, 0), 0);
    EXPECT_FAILS(scanner.MeasureStaticRecords(2'000'000'000), 0, tooMany);
    EXPECT_FAILS(scanner.MeasureStaticRecords(-1), 0);
    EXPECT_FAILS(scanner.SetupScan({.dummySamples = 9}), 0, "nbrUnusedSpectr out of limit");
    EXPECT_THAT(bench->Commands(), testing::IsEmpty());

    EXPECT_FAILS(scanner.ScanToXyPos(50, 0, ScanDirection{4}), 0, "unexpected mode ScanToXyPos");
    EXPECT_THAT(bench->Commands(), Not(Contains(StartsWith("S g"))));
    EXPECT_NO_THROW(scanner.MeasureMoving(9995, 5, 23, 0));
}

TEST_F(Motion, StaticRecordsLeaveTheRawBufferAlone)
{
    scanner.GetRawRecords()[0].rawPixels[0] = 1;
    const std::vector<ScanRecord> records = scanner.MeasureStaticRecords(3);

    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[2].headSync, 1);
    EXPECT_NE(records[4].rawPixels[0], 0) << "a dummy record";
    EXPECT_EQ(records[5].rawPixels[0], 0);
    EXPECT_EQ(header.staticSamples, 3);
    EXPECT_EQ(scanner.GetRawRecords()[0].rawPixels[0], 1);
}

// One row of patches, measured there and back between two references, as a chart row is.
class Row {
public:
    Row(const Model& model, std::vector<Ink> patchInks) : bench(model), inks(std::move(patchInks))
    {
        Sheet sheet(220, 100, PlainPaper());
        for (std::size_t patch = 0; patch < inks.size(); ++patch)
            sheet.AddRectangle({OnSheetMm(patch), 50}, kPatchMm, 20, sheet.AddInk(inks[patch]));
        scanner.Init();
        bench->Feed(std::move(sheet), {.shift = {0, -50}});

        ScanPair([&](CalibrationMode mode) { scanner.WhiteCalibration(mode); });
        scanner.NormalizeSpectra(SpectraMode::Pair);
    }

    void AddUvPass()
    {
        scanner.SwitchLightSource(LightSource::Uv);
        ScanPair([&](CalibrationMode mode) { scanner.UvLedCalibration(mode); });
        scanner.NormalizeSpectra(SpectraMode::UvPair);
    }

    // The largest error of any sample inside any patch, in either direction.
    template <typename Truth>
    double WorstError(int spectrumRow, Truth truthOf, int fromNm, int toNm) const
    {
        double worst = 0;
        for (std::size_t patch = 0; patch < inks.size(); ++patch) {
            const Bands truth = truthOf(inks[patch]);
            for (const ScanDirection direction : {kForward, kReverse}) {
                const SampleRange range = scanner.GetPatchSampleRange(
                    kSheetEdgeMm + OnSheetMm(patch), direction, Sensor::Spectrometer, kPatchMm);
                EXPECT_LT(range.first, range.last);
                for (int sample = range.first; sample <= range.last; ++sample) {
                    const Spectrum& spectrum = scanner.GetSampleRecord(sample).spectra[spectrumRow];
                    for (int band = BandAt(fromNm); band <= BandAt(toNm); ++band) {
                        const double error = std::abs(spectrum[band] - truth[band]);
                        worst = std::isnan(error) ? INFINITY : std::max(worst, error);
                    }
                }
            }
        }
        return worst;
    }

    Bench bench;
    CScanner scanner;

private:
    static constexpr double kPatchMm = 8;
    static constexpr double kSheetEdgeMm = 20.84;

    static double OnSheetMm(std::size_t patch) { return 20 + kPatchMm * patch; }

    template <typename Calibrate>
    void ScanPair(Calibrate calibrate)
    {
        calibrate(CalibrationMode::BeforePair);
        scanner.ScanToXyPos(230, 0, kForward);
        scanner.NormalizeLineSensor(kForward);
        scanner.ScanToXyPos(0, 0, kReverse);
        scanner.NormalizeLineSensor(kReverse);
        calibrate(CalibrationMode::AfterPair);
    }

    std::vector<Ink> inks;
};

std::vector<Ink> ColoursOn(const Ink& paper)
{
    std::vector<Ink> inks;
    for (const Cmyk& colour : ShuffledColours(22, 1))
        inks.push_back(Overprint(paper, colour));
    return inks;
}

// The lamp loses more than 1 % during a pair.
Model Drifting(std::uint16_t options, int coefficients = 16)
{
    return {
        .options = options, .coefficientsPerBand = coefficients, .noise = 0, .lampDriftPerSecond = -0.0016};
}

TEST(Accuracy, ReflectancesComeBackWhileTheLampDrifts)
{
    for (const Model& model : {Drifting(0, 10), Drifting(Option::kKwpaOff)}) {
        const Row row(model, ColoursOn(PlainPaper()));
        EXPECT_LT(row.WorstError(SampleRecord::kRemissionRow, TrueSpectrum, 400, 700), 0.003);

        const auto samples = row.scanner.GetSamples();
        EXPECT_GT(samples.back().pixels[2][60] / samples.front().pixels[2][60], 1.01f) << "the drift";

        const SampleRecord& paper = samples[row.scanner.GetXSample(30, kForward, Sensor::Line)];
        EXPECT_THAT(paper.lineSensor, Each(testing::FloatNear(0.88f / 0.89f, 0.03f)));
    }
}

TEST(Accuracy, UvLampAddsTheGlowOfTheBrightenerAndNothingElse)
{
    for (const Model& model : {Drifting(Option::kUvLamp), Drifting(Option::kFullUv)}) {
        for (const Ink& paper : {PlainPaper(), BrightenedPaper()}) {
            SCOPED_TRACE(testing::Message() << model.options << " " << paper.brightener);
            Row row(model, ColoursOn(paper));
            row.AddUvPass();

            const auto underLamp = [&](const Ink& ink) { return TrueSpectrumM0(ink, model); };
            EXPECT_LT(row.WorstError(SampleRecord::kUvLampRow, underLamp, 430, 700), 0.003);
            if (model.Has(Option::kD50)) {
                EXPECT_LT(row.WorstError(SampleRecord::kUvD50Row, TrueSpectrumM1, 430, 700), 0.003);
            }
            EXPECT_EQ(row.WorstError(SampleRecord::kUvLampRow, TrueSpectrum, 430, 700) > 0.05,
                      paper.brightener > 0);
        }
    }
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
