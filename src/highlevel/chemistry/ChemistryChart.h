// The built-in layouts of the control strips of photographic film and paper processes.
#pragma once

#include "common/Options.h"

#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

class ControlStripMatcher;

// One uniform field of a strip.
struct ChemistryField {
    double position = 0.0;  // mm along the strip
    double size = 0.0;      // mm
    double red = 0.0;       // the nominal colour, in percent
    double green = 0.0;
    double blue = 0.0;
};

// The matcher knows one field size: that of the last field.
void AddChemistryField(ControlStripMatcher& matcher, const ChemistryField& field);

class ChemistryChart {
public:
    // A type without a layout fails with ErrorCode::ChartType.
    explicit ChemistryChart(ChartType type);

    void AddFieldsTo(ControlStripMatcher& matcher) const;
    const std::vector<ChemistryField>& GetFields() const { return fields; }

private:
    std::vector<ChemistryField> fields;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
