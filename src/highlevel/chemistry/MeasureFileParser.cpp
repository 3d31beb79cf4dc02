/*
 * Parses a recorded scan with one composed grammar, whose callbacks store each header value under
 * its name and each data row as a spectrum.
 */
#include "highlevel/chemistry/MeasureFileParser.h"

#include "highlevel/TextFile.h"
#include "highlevel/TextGrammar.h"

#include <algorithm>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

void MeasureFileParser::Parse(const std::string& path)
{
    ParseText(ReadFileToString(path));
}

void MeasureFileParser::ParseText(std::string_view text)
{
    using namespace Grammar;
    NamedValue read;
    std::vector<double> row;

    const auto headerLine = Capture(NameAndValue(*Visible(), read) >> EndLine(),
                                    [&](std::string_view) { SetValue(read.name, read.value); });
    const auto dataRow = Capture(RowLine(row), [&](std::string_view) {
        // The copy takes the whole row, so the row must first get the array's length; a longer one
        // would be written past the array's end.
        row.resize(kBandCount);
        std::copy(row.begin(), row.end(), spectra.emplace_back().begin());
    });
    ParseValuesFile(text, DateLines() >> *headerLine >> TitleLine() >> *dataRow >> *RestOfLine());
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
