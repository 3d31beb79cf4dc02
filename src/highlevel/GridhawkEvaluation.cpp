// From the samples of a pair of scans to result rows.
#include "highlevel/Gridhawk.h"

#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::SampleRange;
using LowLevel::SampleRecord;
using LowLevel::Sensor;

constexpr float kResultIntegrationTime = 0.01f;

// Noise takes a dark patch below 0, and fluorescence a bright one above 1.
constexpr float kLowestReflectance = -1.0f;
constexpr float kHighestReflectance = 2.0f;

// The samples of a gray bar's scan that lie before the sheet, and those beyond the right mark.
constexpr int kGraybarLeftMargin = 7;
constexpr int kGraybarRightMargin = 20;

// Spectra and gray bar positions both pass through here, so a position pair carries the same fixed
// integration time as a spectrum, and the time says nothing about how long the scan exposed.
SpectralData MakeResult(std::span<const float> values)
{
    SpectralData record = MakeSpectralData(values);
    record.SetIntegrationTime(kResultIntegrationTime);
    return record;
}

// The mean of one array of the samples in a range that is not empty.
template <typename Select>
auto MeanOf(const CScanner& device, SampleRange range, Select select)
{
    // The selector returns its array by value, so the sums build up in a copy and the device's
    // sample record stays as it was.
    auto sum = select(device.GetSampleRecord(range.first));
    for (int sample = range.first + 1; sample <= range.last; ++sample)
        std::ranges::transform(sum, select(device.GetSampleRecord(sample)), sum.begin(), std::plus<>());
    // Both ends of the range count: samples 10 to 12 are divided by 3. With last one below first
    // the divisor would be 0, which is why PatchSamples never returns such a range.
    for (float& value : sum)
        value /= static_cast<float>(range.last - range.first + 1);
    return sum;
}

void LogPatchPixels(const CScanner& device, SampleRange range)
{
    Logger& logger = Logger::Instance();
    // Tested before any mean is taken, so that a disabled log costs no pass over the samples.
    if (!logger.IsEnabled(LogfileType::NrmPixData))
        return;
    for (const int row :
         {SampleRecord::kWhiteFactorRow, SampleRecord::kLinearRow, SampleRecord::kNormalizedRow}) {
        logger.LogNormalizedPixels(
            LogfileType::NrmPixData,
            MeanOf(device, range, [row](const SampleRecord& sample) { return sample.pixels[row]; }));
    }
}

}  // namespace

// A value that is not a number is named as such, wherever it lies in the spectrum.
void Gridhawk::CheckSpectrum(const Spectrum& spectrum)
{
    // The whole spectrum is searched for NaN before any limit is tested; otherwise an earlier band
    // out of range would hide a NaN further on.
    if (std::ranges::any_of(spectrum, [](float value) { return std::isnan(value); }))
        throw TOLMException(ErrorCode::SpectralValue, "spectrum data fwd: NOT A NUMBER");
    if (!std::ranges::all_of(
            spectrum, [](float value) { return IsWithin(value, kLowestReflectance, kHighestReflectance); }))
        throw TOLMException(ErrorCode::SpectralValue, "spectral value out of tolerance");
}

// Evaluates the pair that starts at this row. The Normal set must come first, because it creates
// the rows that the lamp sets then fill in by index; without them, at() throws. With 5 rows, row 4
// has no partner and is stored alone.
void Gridhawk::EvaluateChartLine(int row, SpectralSet set)
{
    std::vector<float> centres;
    std::vector<float> sampleRanges;

    const auto evaluateLine = [&](ScanDirection direction) {
        ResultRow patches;
        for (const float centre : PatchCentres(direction)) {
            const SampleRange range = PatchSamples(centre, direction);
            patches.push_back(MakeResult(EvaluatePatch(range, set)));
            centres.push_back(centre);
            sampleRanges.insert(sampleRanges.end(),
                                {static_cast<float>(range.first), static_cast<float>(range.last)});
        }
        return patches;
    };
    // For the Normal set the line number is not used: rows are appended, so the forward row has to
    // be stored before the reverse one for index and row to agree.
    const auto store = [&](int line, ResultRow patches) {
        if (set == SpectralSet::Normal)
            measuredRows.emplace_back().m2 = std::move(patches);
        else
            (set == SpectralSet::UvLamp ? measuredRows.at(line).m0 : measuredRows.at(line).m1) =
                std::move(patches);
    };

    store(row, evaluateLine(ScanDirection::Forward));
    if (row + 1 < RowCount())
        store(row + 1, evaluateLine(ScanDirection::Reverse));

    Logger::Instance().LogSampleValues(LogfileType::LabSample, sampleRanges, row, set == SpectralSet::UvLamp);
    Logger::Instance().LogFieldPositions(LogfileType::LabPositions, row, centres, set == SpectralSet::UvLamp);
}

// The printed distances are scaled by the measured distance of the marks.
std::vector<float> Gridhawk::PatchCentres(ScanDirection direction) const
{
    // With marks defined 182 mm apart but measured at 183.82 mm, the scale is 1.01. A first
    // distance of 7.5 and a pitch of 6 then put the first two centres 7.575 and 13.635 mm right of
    // the left mark.
    const Chart::MarkLine& marks = currentLines.Of(direction);
    const float scale = marks.Width() / Length(OptionId::MarkerDistance);
    const float pitch = Length(OptionId::PatchSizeX);
    const float toFirst = Length(OptionId::DistToFirstField);
    const int columns = options->GetInt(OptionId::NumberOfColumns);

    std::vector<float> centres;
    for (int column = 0; column < columns; ++column)
        centres.push_back((static_cast<float>(column) * pitch + toFirst) * scale + marks.leftX);
    return centres;
}

SampleRange Gridhawk::PatchSamples(float centre, ScanDirection direction) const
{
    const SampleRange range =
        device.GetPatchSampleRange(centre, direction, Sensor::Spectrometer, Length(OptionId::PatchSizeX));
    if (range.first <= range.last)
        return range;

    // Nothing is left of the narrowest patches once their edges are taken off, but their middle is still
    // clean.
    const int middle = device.GetXSample(centre, direction, Sensor::Spectrometer);
    return {middle, middle};
}

Spectrum Gridhawk::EvaluatePatch(SampleRange range, SpectralSet set) const
{
    Spectrum spectrum = MeanOf(
        device, range, [set](const SampleRecord& sample) { return sample.spectra[static_cast<int>(set)]; });
    // Only the first band is raised to 0, and before the check, so a negative value there cannot
    // fail the patch. A NaN is not below 0 and still reaches CheckSpectrum.
    if (set != SpectralSet::Normal && spectrum.front() < 0.0f)
        spectrum.front() = 0.0f;
    CheckSpectrum(spectrum);

    // The pixel means do not depend on the spectral set, so the lamp sets would only log them
    // again.
    if (set == SpectralSet::Normal)
        LogPatchPixels(device, range);
    return spectrum;
}

// Reverse samples are numbered on from the forward ones, and begin at the right, so the margins
// swap ends. With 300 samples each way, 7 to 279 and 320 to 592 are kept. After the last bar the
// reverse scan met the closing line, which gives no row.
void Gridhawk::EvaluateGraybarLine(int row)
{
    const int forward = device.GetScanHeader().samplesFwd;
    const int reverse = device.GetScanHeader().samplesRev;
    EvaluateGraybar(ScanDirection::Forward, kGraybarLeftMargin, forward - kGraybarRightMargin);
    if (IsGraybar(row + 1))
        EvaluateGraybar(ScanDirection::Reverse, forward + kGraybarRightMargin,
                        forward + reverse - kGraybarLeftMargin);
}

// Unlike a SampleRange, the end is exclusive. Nothing is averaged: each sample yields one spectrum
// and one position at the same index, its y moved from the head to the spot. A scan too short for
// its margins still adds an empty row.
void Gridhawk::EvaluateGraybar(ScanDirection direction, int first, int end)
{
    RowResults bar;
    for (int sample = first; sample < end; ++sample) {
        const SampleRecord& record = device.GetSampleRecord(sample);
        bar.m2.push_back(MakeResult(record.spectra[SampleRecord::kRemissionRow]));
        bar.positions.push_back(
            MakeResult(std::array{device.GetPosition(sample, direction, Sensor::Spectrometer),
                                  record.posY + Calibration().SpmOffset.y}));
    }
    measuredRows.push_back(std::move(bar));
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
