/*
 * Holds raw sensor counts beside the float spectra of the base record and turns the one into the
 * other. Checks and statistics read the raw rows as they stand, AverageRawRows folds them into
 * one, and LinearizeRaw or RawToSpectra then writes a spectrum for each row left. Averaging
 * therefore has to come before the conversion, because spectra already made do not follow later
 * changes to the raw rows.
 */
#include "common/RawSpectralData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Orvandel::DeviceDriver {
namespace {

constexpr std::size_t kFirstPixelColumn = 1;
// Starting value of the maximum search, and so its result when the rows hold nothing but column 0.
constexpr std::int32_t kMaxOfNoPixels = -100000;

}  // namespace

void RawSpectralData::CheckRawLoaded() const
{
    if (rawRows.empty())
        throw std::runtime_error("Unable to load raw data");
}

void RawSpectralData::CheckRawValid() const
{
    if (rawRows.empty())
        throw std::runtime_error("Raw data is not valid");
}

bool RawSpectralData::IsSaturated(std::int32_t threshold, std::uint32_t limitPerRow) const
{
    std::uint32_t saturated = 0;
    for (const RawRow& row : rawRows) {
        for (std::size_t column = 0; column < ColumnCount(); ++column)
            saturated += row[column] > threshold ? 1 : 0;
    }
    // The limit is applied to the total, so one row may exceed it if others stay below. With 4
    // rows and a limit of 5, 20 counts above the threshold still pass and 21 do not. Without rows
    // this is 0 > 0, hence false.
    return saturated > static_cast<std::uint32_t>(rawRows.size()) * limitPerRow;
}

std::int32_t RawSpectralData::GetMaxRawCount() const
{
    CheckRawValid();
    std::int32_t maximum = kMaxOfNoPixels;
    for (const RawRow& row : rawRows) {
        for (std::size_t column = kFirstPixelColumn; column < ColumnCount(); ++column)
            maximum = std::max(maximum, row[column]);
    }
    return maximum;
}

std::int32_t RawSpectralData::GetMeanRawCount() const
{
    CheckRawValid();
    // Rows without a pixel would make the divisor below zero, and an empty row would wrap the
    // unsigned subtraction.
    if (ColumnCount() <= kFirstPixelColumn)
        throw std::runtime_error("Raw data is not valid");

    double sum = 0.0;
    for (const RawRow& row : rawRows) {
        for (std::size_t column = kFirstPixelColumn; column < ColumnCount(); ++column)
            sum += row[column];
    }
    const auto pixelsPerRow = static_cast<double>(ColumnCount() - kFirstPixelColumn);
    const double mean = sum / static_cast<double>(rawRows.size()) / pixelsPerRow;
    // Adding a half before cutting rounds a non-negative mean to the nearest integer: 12.4 gives
    // 12 and 12.5 gives 13.
    return static_cast<std::int32_t>(std::trunc(mean + 0.5));
}

void RawSpectralData::AverageRawRows()
{
    CheckRawValid();
    RawRow mean(ColumnCount());
    for (std::size_t column = 0; column < mean.size(); ++column) {
        std::int64_t sum = 0;
        for (const RawRow& row : rawRows)
            sum += row[column];
        // The signed row count matters: an unsigned one would turn a negative sum into a huge
        // positive number. The division drops the fraction, so 7 over 2 rows gives 3.
        mean[column] = static_cast<std::int32_t>(sum / std::ssize(rawRows));
    }
    rawRows = {mean};
}

void RawSpectralData::LinearizeRaw(std::span<const float> coefficients)
{
    CheckRawValid();
    Resize(rawRows.size());
    for (std::size_t row = 0; row < rawRows.size(); ++row) {
        std::vector<float> spectrum(ColumnCount());
        for (std::size_t column = 0; column < spectrum.size(); ++column)
            spectrum[column] = Linearize(rawRows[row][column], coefficients);
        spectra[row] = std::move(spectrum);
    }
}

void RawSpectralData::RawToSpectra()
{
    spectra.resize(rawRows.size());
    for (std::size_t row = 0; row < rawRows.size(); ++row) {
        spectra[row].resize(ColumnCount());
        // Column 0 holds no pixel and takes the value of column 1, which keeps the length: {7, 50,
        // 60} becomes {50, 50, 60}. A row with column 0 alone makes at() throw std::out_of_range.
        for (std::size_t column = 0; column < ColumnCount(); ++column)
            spectra[row][column] = static_cast<float>(rawRows[row].at(std::max(column, kFirstPixelColumn)));
    }
}

}  // namespace Orvandel::DeviceDriver
