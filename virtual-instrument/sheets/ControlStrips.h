// The control strips of photographic processes: five uniform fields along a narrow white strip.
#pragma once

#include "virtual-instrument/Sheet.h"
#include "virtual-instrument/sheets/Definition.h"

#include <array>
#include <vector>

namespace VirtualInstrument {

constexpr std::array<int, 7> kControlStripTypes = {10, 11, 20, 21, 22, 23, 24};

struct ControlStrip {
    struct Field {
        double y;  // of its centre
        Ink ink;
    };

    Sheet sheet;
    Definition definition;
    std::vector<Field> fields;  // from the leading edge on
    // Across and along the strip; all fields are centred on its middle.
    double fieldWidthMm = 0.0;
    double fieldLengthMm = 0.0;
};

// A photographic base: 0.88 at every wavelength.
Ink PhotographicBase();
// The same, ivory: it reflects this much less of the blue than of the green and red.
Ink IvoryBase(double lessBlue);

// The white field is the bare base, and the dyes filter what it reflects. Another chart type than those above
// is std::invalid_argument.
ControlStrip PrintControlStrip(int chartType, const Ink& base = PhotographicBase());

// The same strip and definition, without the fields.
ControlStrip BlankControlStrip(int chartType, const Ink& base = PhotographicBase());

}  // namespace VirtualInstrument
