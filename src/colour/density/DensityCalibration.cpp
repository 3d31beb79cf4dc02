/*
 * Keeps one DensityCalibration for each pair of measuring filter and density standard in a table
 * that lasts as long as the process. CalibrationEntry hands out a reference into it, so a write
 * through that reference changes what later readers get.
 */
#include "colour/density/DensityCalibration.h"

#include "colour/TintraException.h"
#include "common/Numeric.h"

namespace Orvandel::Tintra::Internals {

namespace {

constexpr int kFilterCount = static_cast<int>(FilterType::ND0) + 1;
constexpr int kStandardCount = static_cast<int>(DensityStandardType::User) + 1;

// The empty braces leave each entry neutral, with gains of 1 and offsets of 0, through the member
// defaults.
constinit std::array<std::array<DensityCalibration, kStandardCount>, kFilterCount> entries{};

template <typename Code>
bool Selects(Code selection, int code)
{
    return selection == Code::Undefined || static_cast<int>(selection) == code;
}

}  // namespace

void CheckDensityStandard(DensityStandardType standard)
{
    if (!IsWithin(static_cast<int>(standard), 0, kStandardCount - 1))
        throw TintraException("Unsupported Density standard type");
}

DensityCalibration& CalibrationEntry(FilterType filter, DensityStandardType standard)
{
    CheckDensityStandard(standard);
    // at() turns away a filter outside the table with std::out_of_range; the standard needs no
    // second check here.
    return entries.at(static_cast<std::size_t>(filter))[static_cast<std::size_t>(standard)];
}

void SetCalibrationEntries(FilterType filter, DensityStandardType standard,
                           const DensityCalibration& calibration)
{
    for (int f = 0; f < kFilterCount; ++f)
        for (int s = 0; s < kStandardCount; ++s)
            if (Selects(filter, f) && Selects(standard, s))
                entries[f][s] = calibration;
}

}  // namespace Orvandel::Tintra::Internals
