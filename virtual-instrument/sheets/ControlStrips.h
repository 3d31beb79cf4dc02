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
};

// The white field is the bare base. Another chart type than those above is std::invalid_argument.
ControlStrip PrintControlStrip(int chartType);

// The same strip and definition, without the fields.
ControlStrip BlankControlStrip(int chartType);

}  // namespace VirtualInstrument
