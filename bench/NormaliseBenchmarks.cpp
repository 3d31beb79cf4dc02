// From the raw records of two rows to line sensor values, spectra and Lab: by the library, and by a bare
// loop.
#include "bench/Application.h"
#include "bench/Recording.h"
#include "bench/Timing.h"
#include "lowlevel/CScanner.h"
#include "lowlevel/spectral/SpectralTables.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Benchmarks {
namespace {

using namespace Orvandel;
using namespace DeviceDriver::TOLM;
using namespace LowLevel;

constexpr float kScanLengthMm = 240;
constexpr int kStrayPixels = 8;

// Computes from what the scans have left in the scanner, so it can be repeated on the same data.
// It runs inside a replay, where a USB transfer beyond the recorded ones would make the replay
// fail.
void Normalise(CScanner& scanner)
{
    scanner.NormalizeLineSensor(ScanDirection::Forward);
    scanner.NormalizeLineSensor(ScanDirection::Reverse);
    scanner.NormalizeSpectra(SpectraMode::Pair);
}

// Serves for the recording and for each replay, which must make the same transfers in the same
// order. The two rows are scanned in opposite directions, the second back from the far end, with a
// white calibration on either side of the pair.
void ScanPair(CScanner& scanner, const VirtualInstrument::PrintedChart& chart)
{
    const auto rowY = [&](int row) { return static_cast<float>(chart.Patch(row, 0).y); };

    scanner.Init();
    // The operator feeds the sheet when the motors go off with the head over the paper's path.
    scanner.MoveAbsXyMm(kScanLengthMm / 2, 0);
    scanner.SetMotPwr(MotorPower::Off);
    scanner.SetMotPwr(MotorPower::On);

    scanner.MoveAbsXyMm(0, rowY(0));
    scanner.WhiteCalibration(CalibrationMode::BeforePair);
    scanner.ScanToXyPos(kScanLengthMm, rowY(0), ScanDirection::Forward);
    scanner.MoveAbsXyMm(kScanLengthMm, rowY(1));
    scanner.ScanToXyPos(0, rowY(1), ScanDirection::Reverse);
    scanner.WhiteCalibration(CalibrationMode::AfterPair);
    Normalise(scanner);
}

// Records the scan at the first call, then replays it into a new scanner on each call. `use` gets
// that scanner while it is alive and the replay is still running.
void WithScannedPair(const std::function<void(CScanner&)>& use)
{
    static const VirtualInstrument::PrintedChart chart = PrintUvChart(2, 33);
    static const Recording recording(chart.sheet, [] {
        CScanner scanner;
        ScanPair(scanner, chart);
    });
    recording.Replay([&] {
        CScanner scanner;
        ScanPair(scanner, chart);
        use(scanner);
    });
}

// The library keeps its references to itself. These stand-ins give nearly the same colours, so that the
// bare loop takes the same branches.
struct References {
    // Needs at least one sample and one raw record, as it takes the first and last of them.
    explicit References(CScanner& scanner)
        : calibration(scanner.GetCalibrationRecord()),
          whiteBefore(scanner.GetSamples().front().pixels[SampleRecord::kWhiteFactorRow]),
          whiteAfter(scanner.GetSamples().back().pixels[SampleRecord::kWhiteFactorRow])
    {
        // A raw value of 255 becomes 1.
        gain.fill(1.0f / UINT8_MAX);
        // One reading of an unlit pixel stands for the dark value of all pixels.
        dark.fill(scanner.GetRawRecords().front().rawPixels[SpectralEngine::kUnlitPixel]);
    }

    CalibrationRecord calibration;
    // Copies, because NormaliseBare overwrites the white rows of the very samples that these come
    // from.
    PixelValues whiteBefore;
    PixelValues whiteAfter;
    PixelValues dark{};
    PixelValues strayProfile{};
    float strayScale = 0;
    DiodeValues offset{};
    DiodeValues gain{};
};

float LabCurve(float ratio)
{
    // The cube root, with a straight line for dark colours. A ratio of 1 gives 1, and a ratio of 0
    // gives 16/116, which the formula for L* turns into 0.
    return ratio > 0.008856f ? static_cast<float>(std::cbrt(double{ratio})) : 7.787f * ratio + 16.0f / 116;
}

// The library's arithmetic with no checks, no modes, no copies and fixed lengths.
void NormaliseBare(const References& __restrict with, const ScanRecord& __restrict record, float time,
                   SampleRecord& __restrict sample)
{
    const CalibrationRecord& calibration = with.calibration;
    // Bound by reference, so that writing to these names fills the sample's own rows.
    auto& [linear, normalized, white] = sample.pixels;

    for (int diode = 0; diode < kDiodeCount; ++diode)
        sample.lineSensor[diode] = (record.lineSensorRaw[diode] - with.offset[diode]) * with.gain[diode];

    for (int pixel = 0; pixel < kPixelCount; ++pixel) {
        const float x = record.rawPixels[pixel] - with.dark[pixel];
        // The polynomial x + linCorrQ * x^2 + linCorrC * x^3, factored to save multiplications.
        linear[pixel] = ((calibration.linCorrC * x + calibration.linCorrQ) * x + 1) * x;
    }

    // The mean of the last eight pixels is taken as the stray light.
    const float stray = std::accumulate(linear.end() - kStrayPixels, linear.end(), 0.0f) / kStrayPixels;
    // Values are cut off at 0 only where a stray correction applies. With a scale of 0 the floor
    // is minus infinity, and negative values pass through.
    const float lowest = stray * with.strayScale > 0 ? 0 : -INFINITY;
    for (int pixel = 0; pixel < kPixelCount; ++pixel) {
        const float corrected = linear[pixel] - stray * with.strayProfile[pixel] * with.strayScale;
        // Moves in a straight line from the white factor before the pair, at time 0, towards the
        // one after it, at time 1.
        white[pixel] = with.whiteBefore[pixel] + (with.whiteAfter[pixel] - with.whiteBefore[pixel]) * time;
        normalized[pixel] = std::max(corrected, lowest) * white[pixel];
    }

    ColourTriple xyz{};
    for (int band = 0; band < kBandCount; ++band) {
        float sum = 0;
        // Each band draws on kMaxCalCoeff neighbouring pixels from FirstPix[band] on, and its
        // coefficients lie together in CalMat. FirstPix[band] + kMaxCalCoeff must not exceed
        // kPixelCount.
        for (int k = 0; k < kMaxCalCoeff; ++k)
            sum += calibration.CalMat[band * kMaxCalCoeff + k] * normalized[calibration.FirstPix[band] + k];
        const float remission = sum * calibration.WhiteRef[band];
        sample.spectra[SampleRecord::kRemissionRow][band] = remission;
        for (std::size_t axis = 0; axis < xyz.size(); ++axis)
            xyz[axis] += remission * kTristimulusWeights[band][axis];
    }

    const float x = LabCurve(xyz[0] / kWhitePoint[0]);
    const float y = LabCurve(xyz[1] / kWhitePoint[1]);
    const float z = LabCurve(xyz[2] / kWhitePoint[2]);
    sample.xyz = xyz;
    // For the white point itself x, y and z are 1, which gives L* = 100, a* = 0 and b* = 0.
    sample.lab = {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

}  // namespace

void LibraryNormalisation(benchmark::State& state)
{
    WithScannedPair([&](CScanner& scanner) {
        for (auto _ : state)
            Normalise(scanner);
        SetItemsPerIteration(state, scanner.GetSamples().size());
    });
}

void BareNormalisation(benchmark::State& state)
{
    WithScannedPair([&](CScanner& scanner) {
        References references(scanner);
        benchmark::DoNotOptimize(references);  // or the compiler would work with their zeros
        const std::span<const ScanRecord> records = scanner.GetRawRecords();
        const std::span<SampleRecord> samples = scanner.GetSamples();

        for (auto _ : state) {
            // Record i belongs to sample i. The time is the sample's share of the whole pair: of 4
            // samples, the times are 0, 0.25, 0.5 and 0.75.
            for (std::size_t i = 0; i < samples.size(); ++i)
                NormaliseBare(references, records[i], static_cast<float>(i) / samples.size(), samples[i]);
            // Makes the compiler carry out the writes to the samples, which nothing reads
            // afterwards.
            benchmark::ClobberMemory();
        }
        SetItemsPerIteration(state, samples.size());
    });
}

}  // namespace Benchmarks
