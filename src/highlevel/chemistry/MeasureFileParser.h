// Reads the recorded scan of a control strip, as the logger writes it into "MeasureValues.txt".
#pragma once

#include "highlevel/chemistry/StripSpectra.h"

#include <map>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

class MeasureFileParser {
public:
    // A text that breaks the grammar is ErrorCode::ValuesFile.
    void Parse(const std::string& path);
    void ParseText(std::string_view text);

    void SetValue(const std::string& name, double value) { values[name] = value; }

    // One per data row, cut or padded with zeros to the 36 bands.
    const StripSpectra& GetSpectra() const { return spectra; }

    // 0 when the file does not tell.
    double GetSamplingDist() { return values["fwdSamplingDist"]; }

private:
    StripSpectra spectra;
    std::map<std::string, double> values;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
