/*
 * Writes measured values as tab-separated tables: spectra, Lab values, line sensor pixels and
 * densities. The small helpers build the text, and the Logger methods add the line breaks and pass
 * it on. LogScanParameters puts a block of header values and a row of titles above its samples,
 * and its rows must keep the order of those titles. Where a whole table has to be built, the log
 * type is checked first, which saves the formatting when it is off.
 */
#include "common/Logger.h"

#include "chart/MarkRecord.h"
#include "common/dumps/DeviceSamples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Orvandel::DeviceDriver::TOLM {

using LowLevel::SampleRecord;

namespace {

constexpr int kFirstDensityBand = BandAt(420);
constexpr float kLowestMeanRemission = 0.001f;
constexpr float kHighestDensity = 3.0f;

// An empty span gives an empty text, without a stray separator.
std::string Join(std::span<const float> values, const char* beforeEach, const char* afterEach)
{
    TextStream text;
    for (const float value : values)
        text << beforeEach << value << afterEach;
    return text.str();
}

std::string TabAfterEach(std::span<const float> values)
{
    return Join(values, "", "\t");
}

std::string TabBeforeEach(std::span<const float> values)
{
    return Join(values, "\t", "");
}

const char* FilterName(bool withUv)
{
    return withUv ? "noFilter" : "UVcut";
}

// The first calibration time is missing here because LogScanParameters writes it itself, with the
// title behind it on the same row.
std::string HeaderLines(const LowLevel::ScanHeader& header)
{
    std::string text;
    const auto line = [&text](const char* key, auto value) { text += Concat(key, " \t", value, '\n'); };
    line("calibTime2", header.calibTime2);
    line("samplesFwd", header.samplesFwd);
    line("fwdPosX1", header.fwdPosX1);
    line("fwdPosX2", header.fwdPosX2);
    line("fwdPosY1", header.fwdPosY1);
    line("fwdPosY2", header.fwdPosY2);
    line("fwdRampUpDnDist", header.fwdRampUpDnDist);
    line("fwdSamplingDist", header.fwdSamplingDist);
    line("samplesRev", header.samplesRev);
    line("revPosX1", header.revPosX1);
    line("revPosX2", header.revPosX2);
    line("revPosY1", header.revPosY1);
    line("revPosY2", header.revPosY2);
    line("revRampUpDnDist", header.revRampUpDnDist);
    line("revSamplingDist", header.revSamplingDist);
    return text;
}

// The order is that of the sample rows in LogScanParameters: bands, Lab, line sensor, position. A
// column added in one place must be added in the other too.
std::string ColumnTitles()
{
    TextStream text;
    for (int band = 0; band < kBandCount; ++band)
        text << BandWavelengthNm(band) << " nm\t";
    text << "L \t  a \t  b \t";
    for (int diode = 0; diode < LowLevel::kDiodeCount; ++diode)
        text << "BW-Pix" << diode << '\t';
    text << "posX \t  posY \t\n";
    return text.str();
}

float DensityOf(const Spectrum& spectrum)
{
    const float mean = std::accumulate(spectrum.begin() + kFirstDensityBand, spectrum.end(), 0.0f) /
                       (kBandCount - kFirstDensityBand);
    // A mean remission of 0.1 gives a density of 1.0. At 0.001 the logarithm would give 3.0 as
    // well, so the cap joins without a step, and it keeps zero and negative means away from the
    // logarithm.
    return mean > kLowestMeanRemission ? -std::log10(mean) : kHighestDensity;
}

}  // namespace

void Logger::LogSampleValues(LogfileType type, std::span<const float> values, int index, bool withUv)
{
    if (IsEnabled(type))
        Log(type, FilterName(withUv), '\t', index, "\t\t", TabAfterEach(values), '\n');
}

void Logger::LogFieldPositions(LogfileType type, int index, std::span<const float> positions, bool withUv)
{
    if (IsEnabled(type))
        Log(type, '\n', FilterName(withUv), '\t', index, '\t', TabBeforeEach(positions));
}

void Logger::LogNormalizedPixels(LogfileType type, std::span<const float> pixels)
{
    // Longer input is cut to kPixelCount values. The minimum is needed because first() must not be
    // asked for more than the span holds.
    if (IsEnabled(type))
        Log(type, TabAfterEach(pixels.first(std::min<std::size_t>(pixels.size(), LowLevel::kPixelCount))),
            '\n');
}

// The pointer carries no length, so the caller must provide at least kPixelCount values.
void Logger::LogPixelRow(LogfileType type, const float* pixels)
{
    LogNormalizedPixels(type, {pixels, LowLevel::kPixelCount});
}

void Logger::LogSamplePixelTable(LogfileType type, const Chart::AreaOfInterest& area,
                                 std::span<const float> values, std::string_view caption)
{
    if (!IsEnabled(type))
        return;
    // A negative diode count becomes zero here; converted as it is, it would turn into a huge
    // unsigned number.
    const std::size_t columns = std::max(area.diodeCount, 0);
    std::string head = Concat("\n\n", caption, "\niSmpl\t--> Pxl\nv");
    for (std::size_t column = 0; column < columns; ++column)
        head += Concat('\t', column);
    Write(type, head);

    // The table ends with the last row that the values fill.
    for (int row = 0; row < area.sampleCount && values.size() >= columns; ++row) {
        // Each pass takes one row off the front of the span. With 3 columns and 8 values two rows
        // are written, and the last two values are left out.
        Log(type, '\n', row, TabBeforeEach(values.first(columns)));
        values = values.subspan(columns);
    }
}

void Logger::LogScanParameters(LogfileType type, const LowLevel::CScanner& scanner, std::string_view title)
{
    if (!IsEnabled(type))
        return;
    std::string titleText = type == LogfileType::MeasureValues ? "" : Concat("\t\t", title);
    // A title may carry zero characters from a fixed-size buffer; as spaces they do not disturb
    // the text log.
    std::ranges::replace(titleText, '\0', ' ');

    const LowLevel::ScanHeader& header = scanner.GetScanHeader();
    Log(type, "\ncalibTime1 \t", header.calibTime1, titleText, '\n', HeaderLines(header), ColumnTitles());
    for (const SampleRecord& sample : SamplesToDump(scanner))
        Log(type, TabAfterEach(sample.spectra[SampleRecord::kRemissionRow]), TabAfterEach(sample.lab),
            TabAfterEach(sample.lineSensor), sample.posX, '\t', sample.posY, '\n');
}

void Logger::LogDensityValues(LogfileType type, const LowLevel::CScanner& scanner)
{
    if (!IsEnabled(type))
        return;
    for (const SampleRecord& sample : SamplesToDump(scanner))
        Log(type, DensityOf(sample.spectra[SampleRecord::kRemissionRow]), " \t", Join(sample.lab, "", " \t"),
            '\n');
}

}  // namespace Orvandel::DeviceDriver::TOLM
