// Illuminants and observers as tables, and their way onto the range on which weights are computed.
#pragma once

#include "colour/values/OVMeasureConditions.h"

#include <array>
#include <vector>

namespace Orvandel::Tintra::Internals {

constexpr int kAxisCount = 3;  // X, Y, Z

constexpr int kRangeStartNm = 360;
constexpr int kRangeEndNm = 780;
constexpr int kRangeWidthNm = kRangeEndNm - kRangeStartNm;

// A function on the internal range, at every nanometre.
using FineSpectrum = std::array<float, kRangeWidthNm + 1>;

// A function on an even grid.
struct SpectralTable {
    int startNm = 0;
    int stepNm = 0;
    std::vector<float> values;

    int GetEndNm() const { return startNm + (static_cast<int>(values.size()) - 1) * stepNm; }
    float At(int wavelengthNm) const { return values[(wavelengthNm - startNm) / stepNm]; }
};

// TintraException where there is no such table.
SpectralTable GetIlluminantTable(const Illumination& illumination);
SpectralTable GetObserverTable(ObserverType observer, int axis);
SpectralTable BuildUserIlluminantTable(const OVMeasureConditions& conditions);

// CIE daylight at the temperature of the conditions, 100 at 560 nm. The CIE defines it from 4000 K to 25000
// K; no limit is enforced, and 0 K gives values that are not numbers.
SpectralTable BuildDaylightTable(const OVMeasureConditions& conditions);

// The internal range at the table's own step; the table is continued with its end values.
std::vector<float> ExtendToInternalRange(const SpectralTable& table);

// For a table in steps of 1 nm; 0 outside it.
FineSpectrum ToInternalGrid(const SpectralTable& table);

}  // namespace Orvandel::Tintra::Internals
