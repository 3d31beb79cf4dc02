// A measurement record that also holds the sensor's raw counts.
#pragma once

#include "common/SpectralData.h"

#include <cstdint>

namespace Orvandel::DeviceDriver {

// Column 0 of a raw row is no pixel count. Row 0 gives the length of all rows, so none may be shorter.
class RawSpectralData : public SpectralData {
public:
    using RawRow = std::vector<std::int32_t>;

    void SetRawRows(std::vector<RawRow> rows) { rawRows = std::move(rows); }
    const std::vector<RawRow>& GetRawRows() const { return rawRows; }
    void ClearRaw() { rawRows.clear(); }

    void CheckRawLoaded() const;
    void CheckRawValid() const;

    // Whether more than `limitPerRow` counts per row, on average, lie above the threshold.
    bool IsSaturated(std::int32_t threshold, std::uint32_t limitPerRow) const;
    std::int32_t GetMaxRawCount() const;
    std::int32_t GetMeanRawCount() const;

    void AverageRawRows();  // leaves a single row

    // Both make one spectrum of each raw row.
    void LinearizeRaw(std::span<const float> coefficients);
    void RawToSpectra();

private:
    std::size_t ColumnCount() const { return rawRows.front().size(); }

    std::vector<RawRow> rawRows;
};

}  // namespace Orvandel::DeviceDriver
