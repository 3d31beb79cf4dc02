// Makes a row of the result lists from measured records, and reads such lists with checked indices.
#pragma once

#include "common/SpectralData.h"

#include <cstddef>
#include <span>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::SDK {

// For spectra only. A row of positions goes into its result list as a plain RowSpectra.
class CorrectedSpectra {
public:
    CorrectedSpectra() = default;
    explicit CorrectedSpectra(std::span<const SpectralData> records) { Assign(records); }

    // Both correct first and clamp afterwards, so that the correction sees the negative values.
    void Assign(std::span<const SpectralData> records);
    void AssignSpectra(RowSpectra measured);

    void ApplyKWPACorrection();  // only while the KWPA switch is on
    void ClampNegativeValues();

    const RowSpectra& GetSpectra() const { return spectra; }

private:
    RowSpectra spectra;
};

// The current spectrum of each record, neither corrected nor clamped.
RowSpectra CurrentSpectra(std::span<const SpectralData> records);

// SDKError with ErrorCode::IndexOutOfRange for an index at or beyond the end.
const RowSpectra& GetResultRow(const std::vector<RowSpectra>& rows, std::size_t row);
const std::vector<float>& GetRowSpectrum(const RowSpectra& row, std::size_t patch);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
