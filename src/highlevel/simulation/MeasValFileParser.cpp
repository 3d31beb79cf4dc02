#include "highlevel/simulation/MeasValFileParser.h"

#include "highlevel/TextFile.h"
#include "highlevel/TextGrammar.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

void MeasValFileParser::Parse(const std::string& path)
{
    ParseText(ReadFileToString(path));
}

void MeasValFileParser::ParseText(std::string_view text)
{
    using namespace Grammar;
    NamedValue read;
    Row row;
    current = {};

    // The first header line carries the block's title after its value.
    const auto headerLines = *Capture(NameAndValue(+Visible(), read) >> RestOfLine(),
                                      [&](std::string_view) { SetValue(read.name, read.value); });
    const auto rowLines = *Capture(RowLine(row), [&](std::string_view) { current.rows.push_back(row); });
    const auto block = Capture(headerLines >> TitleLine() >> rowLines,
                               [&](std::string_view) { blocks.push_back(std::exchange(current, {})); });

    // A scan over other wavelengths must not pass as remarks at the end of the file.
    const auto foreignBlock = headerLines >> +Digit() >> " nm";
    ParseValuesFile(text, DateLines() >> *block >> ~eps_p(foreignBlock) >> *RestOfLine());
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
