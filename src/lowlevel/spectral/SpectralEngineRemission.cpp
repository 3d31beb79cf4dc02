// From the counts of a sample under the normal lamp to its spectrum and its colour.
#include "lowlevel/spectral/SpectralEngine.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "lowlevel/spectral/SpectralTables.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// The lightness curve of CIELAB. The root is taken in double precision, in which the C libraries agree far
// beyond the last digit of a float.
float LabCurve(float ratio)
{
    // The two branches meet at about 0.2069 at this threshold. The straight line avoids the root's
    // endless steepness near zero; a ratio of 0 gives 16/116, which ComputeLab turns into a
    // lightness of 0.
    if (ratio > 0.008856f)
        return static_cast<float>(std::cbrt(static_cast<double>(ratio)));
    return 7.787f * ratio + 16.0f / 116;
}

bool IsPair(SpectraMode mode)
{
    return mode == SpectraMode::Pair || mode == SpectraMode::UvPair;
}

}  // namespace

void SpectralEngine::NormalizeAllSpectr(std::span<const ScanRecord> records, std::span<SampleRecord> samples,
                                        const ScanHeader& newHeader, SpectraMode newMode)
{
    // Stored first because the steps below read both from the engine: the mode selects the white
    // factors, and the header times place each sample between the references.
    header = newHeader;
    mode = newMode;

    WrapFailure(ErrorCode::Calibration, "SPM normalization failed \r\n", [&] {
        // A range test over the enumerators, so it depends on the order in which they are
        // declared.
        if (!IsWithin(mode, SpectraMode::Pair, SpectraMode::UvStatic))
            throw TOLMException(ErrorCode::Inner, "unexpected mode NormalizeAllSpectr");

        const bool underUv = mode == SpectraMode::UvPair || mode == SpectraMode::UvStatic;
        const ScanPart part = IsPair(mode) ? ScanPart::Both : ScanPart::Static;
        // The shorter span is the limit handed over, since the loop indexes records and samples
        // alike.
        const int count = ExtentOf(header, part, std::min(records.size(), samples.size())).count;

        for (int i = 0; i < count; ++i) {
            SampleRecord& sample = samples[i];
            Spectrum& remission = sample.spectra[SampleRecord::kRemissionRow];
            // This branch only reads the remission; the pixel rows and the colour values of the
            // sample stay as they were.
            if (underUv) {
                ComputeUvSpectrum(i, records[i], remission, sample.spectra[SampleRecord::kUvLampRow],
                                  sample.spectra[SampleRecord::kUvD50Row]);
            } else {
                ComputeSpectrum(i, records[i], remission, sample.pixels);
                sample.xyz = ComputeXyz(remission);
                sample.lab = ComputeLab(sample.xyz);
            }
        }
    });
}

void SpectralEngine::ComputeSpectrum(int sample, const ScanRecord& record, Spectrum& spectrum,
                                     PixelRows& rows) const
{
    // Fills all three rows, and must come first because the bands are reduced from the normalised
    // one.
    NormalizePixels(sample, record, rows);
    spectrum = ReduceToBands(calibration.FirstPix, calibration.CalMat, rows[SampleRecord::kNormalizedRow]);
    if (!settings.uncorrectedSpectra)
        ApplyWhiteRef(spectrum);
}

float SpectralEngine::Linearize(float count, float dark) const
{
    const float x = count - dark;
    // This is x + Q·x² + C·x³, with x counted from dark, so a dark pixel gives 0. With Q =
    // 0.000001 and C = 0, 10,000 counts become 10,100.
    return ((calibration.linCorrC * x + calibration.linCorrQ) * x + 1) * x;
}

void SpectralEngine::LinearizePixels(PixelValues& pixels) const
{
    for (int pixel = 0; pixel < kPixelCount; ++pixel)
        pixels[pixel] = Linearize(pixels[pixel], darkReference[pixel]);
}

void SpectralEngine::PreparePixels(const ScanRecord& record, PixelValues& linear,
                                   PixelValues& corrected) const
{
    std::ranges::copy(record.rawPixels, linear.begin());
    LinearizePixels(linear);
    // The linear row keeps its stray light; only this copy is corrected.
    corrected = linear;
    if (settings.strayLightCorrection)
        SubtractStrayLight(StrayLevel(corrected), corrected);
}

// 0 at the reference before the pair and 1 at the one after it. Without two such references it is not finite.
float SpectralEngine::WhiteTimeFactor(int sample) const
{
    if (!IsPair(mode))
        return 0;

    // Each sample is placed at the start of its time slice. With references at 0 and 10 and four
    // forward samples from 2 to 6, index 1 gives 0.2 + 0.1 = 0.3.
    const float between = header.calibTime2 - header.calibTime1;
    const auto within = [&](int index, int count, float start, float end) {
        return (start - header.calibTime1) / between +
               static_cast<float>(index) * (end - start) / static_cast<float>(count) / between;
    };
    // Reverse samples are numbered on from the forward ones, so their index has to restart at 0:
    // after four forward samples, sample 5 has index 1 in the reverse scan.
    if (sample < header.samplesFwd)
        return within(sample, header.samplesFwd, header.fwdStartTime, header.fwdEndTime);
    return within(sample - header.samplesFwd, header.samplesRev, header.revStartTime, header.revEndTime);
}

void SpectralEngine::NormalizePixels(int sample, const ScanRecord& record, PixelRows& rows) const
{
    PixelValues& normalized = rows[SampleRecord::kNormalizedRow];
    PixelValues& factors = rows[SampleRecord::kWhiteFactorRow];
    PreparePixels(record, rows[SampleRecord::kLinearRow], normalized);

    // A pair blends the factors linearly over time: 0.00002 before and 0.00003 after give 0.000023
    // at time 0.3. The factors used stay in their row beside the result.
    if (IsPair(mode)) {
        const float time = WhiteTimeFactor(sample);
        for (int pixel = 0; pixel < kPixelCount; ++pixel)
            factors[pixel] =
                whiteFactorBefore[pixel] + (whiteFactorAfter[pixel] - whiteFactorBefore[pixel]) * time;
    } else {
        factors = whiteFactorStatic;
    }

    for (int pixel = 0; pixel < kPixelCount; ++pixel)
        normalized[pixel] *= factors[pixel];
}

// A record that failed its limit checks stays in the engine, so its pixel numbers cannot be taken on trust.
Spectrum SpectralEngine::ReduceToBands(const BandPixels& firstPixels, const BandMatrix& matrix,
                                       const PixelValues& pixels) const
{
    // The same number is the count of coefficients per band and the row stride of the matrix, so a
    // wrong value would shift every band after the first.
    const int count = calibration.NbrCalCoeff;
    if (!IsWithin(count, 0, kMaxCalCoeff))
        FailInconsistent();

    Spectrum bands;
    for (int band = 0; band < kBandCount; ++band) {
        const int first = firstPixels[band];
        // Keeps the last pixel read, first + count - 1, inside the array: with 16 coefficients the
        // first may be at most kPixelCount - 16.
        if (!IsWithin(first, 0, kPixelCount - count))
            FailInconsistent();

        float sum = 0;
        for (int k = 0; k < count; ++k)
            sum += matrix[band * count + k] * pixels[first + k];
        bands[band] = sum;
    }
    return bands;
}

// Until here the values are relative to the white tile. Multiplying by the tile's own reflectance
// removes it from the result: 0.5 of a tile that reflects 0.9 is 0.45.
void SpectralEngine::ApplyWhiteRef(Spectrum& spectrum) const
{
    for (int band = 0; band < kBandCount; ++band)
        spectrum[band] *= calibration.WhiteRef[band];
}

ColourTriple SpectralEngine::ComputeXyz(const Spectrum& spectrum)
{
    ColourTriple xyz{};
    // Nothing is divided after the sum, so the weights must already carry the scale that
    // ComputeLab expects of its white point.
    for (int band = 0; band < kBandCount; ++band)
        for (std::size_t axis = 0; axis < xyz.size(); ++axis)
            xyz[axis] += spectrum[band] * kTristimulusWeights[band][axis];
    return xyz;
}

ColourTriple SpectralEngine::ComputeLab(const ColourTriple& xyz)
{
    const float x = LabCurve(xyz[0] / kWhitePoint[0]);
    const float y = LabCurve(xyz[1] / kWhitePoint[1]);
    const float z = LabCurve(xyz[2] / kWhitePoint[2]);
    // At the white point all three curve values are 1, which gives 100, 0, 0. Equal ratios cancel
    // in the differences, so a neutral grey has no colour either.
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
