/*
 * Prepares one row of spectra for a result list: the measured values are taken over, corrected if
 * the switch asks for it, and then freed of negative values. Assign and AssignSpectra run that
 * whole chain and replace whatever the object held before. The free functions read rows and
 * patches back and turn a bad index into an SDKError.
 */
#include "colour/CorrectedSpectra.h"

#include "common/KWPASpectrumCorrection.h"
#include "common/SDKError.h"
#include "common/Text.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::SDK {

namespace {

template <typename Entry>
const Entry& CheckedEntry(const std::vector<Entry>& list, std::size_t index)
{
    if (index >= list.size())
        throw SDKError(ErrorCode::IndexOutOfRange, Concat("index ", index, " out of range"));
    return list[index];
}

}  // namespace

void CorrectedSpectra::Assign(std::span<const SpectralData> records)
{
    AssignSpectra(CurrentSpectra(records));
}

void CorrectedSpectra::AssignSpectra(RowSpectra measured)
{
    spectra = std::move(measured);
    ApplyKWPACorrection();
    ClampNegativeValues();
}

void CorrectedSpectra::ApplyKWPACorrection()
{
    if (!Generic::Calculation::IsKwpaSwitchOn())
        return;
    Generic::Calculation::KWPASpectrumCorrection correction("KWPASpectrum", true);
    for (std::vector<float>& spectrum : spectra) {
        // The correction works on records, so each spectrum is wrapped in one and its current
        // spectrum is read back afterwards.
        SpectralData record = MakeSpectralData(spectrum);
        correction.Apply(record);
        spectrum = record.GetCurrentSpectrum();
    }
}

void CorrectedSpectra::ClampNegativeValues()
{
    // A value of -0.02 becomes 0, while a NaN fails the comparison and stays as it is.
    for (std::vector<float>& spectrum : spectra)
        std::ranges::replace_if(
            spectrum, [](float value) { return value < 0.0f; }, 0.0f);
}

RowSpectra CurrentSpectra(std::span<const SpectralData> records)
{
    RowSpectra spectra;
    for (const SpectralData& record : records)
        spectra.push_back(record.GetCurrentSpectrum());
    return spectra;
}

const RowSpectra& GetResultRow(const std::vector<RowSpectra>& rows, std::size_t row)
{
    return CheckedEntry(rows, row);
}

const std::vector<float>& GetRowSpectrum(const RowSpectra& row, std::size_t patch)
{
    return CheckedEntry(row, patch);
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
