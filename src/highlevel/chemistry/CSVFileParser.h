// Reads the layout of a control strip from a reference file: one "[FieldPos]" section per field.
#pragma once

#include "highlevel/chemistry/ChemistryChart.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

class CSVFileParser {
public:
    // Appends the fields that it finds, also those before a failure. A text that breaks the grammar is
    // ErrorCode::ReferenceFile; a value that should be a number and is none, BadCast.
    void Parse(const std::string& path);
    void ParseText(std::string_view text);

    const std::vector<ChemistryField>& GetFields() const { return fields; }

private:
    // What a field's section must bring next, in order.
    enum class State {
        Section,
        ValidKey,
        ValidValue,
        PosKey,
        PosValues,
        SizeKey,
        SizeValues,
        ColorKey,
        ColorValues,
    };

    void OnSection(std::string_view name);
    void OnKey(std::string_view key);
    void OnValue(std::string_view value);
    void OnColorValue(double value);

    State state = State::Section;
    std::vector<ChemistryField> fields;
    int valueCount = 0;  // since the last key that counted
    ChemistryField pending;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
