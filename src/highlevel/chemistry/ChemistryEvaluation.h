// From the matched fields of a control strip to result rows, and the evaluation of a recorded strip.
#pragma once

#include "common/Options.h"
#include "highlevel/HighLevelInterface.h"
#include "highlevel/chemistry/ChemistryChart.h"
#include "highlevel/chemistry/StripSpectra.h"

#include <span>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

// Returns the spectra, one per field, in the order of the fields along the strip. Fields at the same position
// keep their order.
[[nodiscard]] StripSpectra SortByFieldPosition(std::span<const ChemistryField> fields,
                                               const StripSpectra& spectra);

// One row of one record per spectrum.
std::vector<ResultRow> ConvertChemistryResults(const StripSpectra& spectra);

// Matches the scan in "MeasureValues.txt" against the type's reference layout file, both in the current
// directory. No match is ErrorCode::NoSpectra.
std::vector<ResultRow> EvaluateChemistryFromFiles(ChartType type);

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
