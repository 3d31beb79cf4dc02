/*
 * Collects the position, size and colour of strip fields from a text of sections and keys. The
 * grammar calls the handlers while it is still matching, and they move a state machine through
 * Valid, Pos, Size and Color in that order. The values gather in one pending field, which joins
 * the list once its third colour value has arrived.
 */
#include "highlevel/chemistry/CSVFileParser.h"

#include "highlevel/TextFile.h"
#include "highlevel/TextGrammar.h"

#include <array>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

// Positions and sizes are pairs of tenths of a millimetre, of which the second runs along the strip.
constexpr int kAlongStripValue = 2;
constexpr double kTenthsPerMm = 10.0;

}  // namespace

void CSVFileParser::Parse(const std::string& path)
{
    ParseText(ReadFileToString(path));
}

void CSVFileParser::ParseText(std::string_view text)
{
    using namespace Grammar;
    const auto section = Capture(*(Printable() - ']'), [this](std::string_view name) { OnSection(name); });
    // Without '[' in a key, the key lines end at the next section. Trying that line as a key still
    // calls OnKey, but with an empty name, which fits no step.
    const auto key = Capture(*(Printable() - '=' - '['), [this](std::string_view name) { OnKey(name); });
    const auto value = Capture(+Printable(), [this](std::string_view word) { OnValue(word); });

    const auto sectionLine = '[' >> section >> ']' >> EndLine();
    const auto keyLine = key >> '=' >> *(+Blank() >> value) >> EndLine();
    // At least one section is required. Printable lines after the last one that fits the grammar
    // are passed over.
    if (!MatchesWhole(text, +(sectionLine >> *keyLine) >> *RestOfLine()))
        throw TOLMException(ErrorCode::ReferenceFile, "Error parsing CSV file");
}

void CSVFileParser::OnSection(std::string_view name)
{
    // Any section line drops a field that is not yet complete, since the steps start again from
    // ValidKey or wait in Section.
    state = name == "FieldPos" ? State::ValidKey : State::Section;
}

void CSVFileParser::OnKey(std::string_view key)
{
    static constexpr struct {
        State from;
        std::string_view key;
        State to;
    } kSteps[] = {
        {State::ValidKey, "Valid", State::ValidValue},
        {State::PosKey, "Pos", State::PosValues},
        {State::SizeKey, "Size", State::SizeValues},
        {State::ColorKey, "Color", State::ColorValues},
    };
    // A key counts only in its turn; one that is unknown or out of order changes nothing. No two
    // steps share a key, so one call advances at most one step.
    for (const auto& step : kSteps) {
        if (state == step.from && key == step.key) {
            state = step.to;
            valueCount = 0;
        }
    }
}

void CSVFileParser::OnValue(std::string_view value)
{
    // No key leads on from ValidValue, so a section without a value of 1 there yields no field.
    if (state == State::ValidValue && value == "1") {
        state = State::PosKey;
    } else if (state == State::PosValues && ++valueCount == kAlongStripValue) {
        // The first value of the pair is only counted, not parsed. A second value of 125 becomes
        // 12.5 mm.
        pending.position = Grammar::ParseDecimal(value) / kTenthsPerMm;
        state = State::SizeKey;
    } else if (state == State::SizeValues && ++valueCount == kAlongStripValue) {
        pending.size = Grammar::ParseDecimal(value) / kTenthsPerMm;
        state = State::ColorKey;
    } else if (state == State::ColorValues) {
        OnColorValue(Grammar::ParseDecimal(value));
    }
}

void CSVFileParser::OnColorValue(double value)
{
    const std::array channels = {&pending.red, &pending.green, &pending.blue};
    *channels[valueCount++] = value;
    if (valueCount == std::ssize(channels)) {
        // The order of the states ensures that all five members were set anew for this field.
        // Going back to Section makes further values and keys count for nothing until the next
        // FieldPos.
        fields.push_back(pending);
        state = State::Section;
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
