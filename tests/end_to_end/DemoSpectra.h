// Measures the demo sheet through whichever build of the exported functions it is given.
#pragma once

#include "vora.h"

#include <stdexcept>
#include <vector>

namespace TestSupport {

// Callers may fill this by position, so the order of the members is part of the contract.
struct ExportedFunctions {
    decltype(&VORA_SetOption) setOption;
    decltype(&VORA_IsChartInserted) isChartInserted;
    decltype(&VORA_TriggerPreScan) triggerPreScan;
    decltype(&VORA_TriggerMeasurement) triggerMeasurement;
    decltype(&VORA_GetSpectrum) getSpectrum;
};

// Every value of every patch, under each of the three conditions.
inline std::vector<float> MeasureDemoSheet(const ExportedFunctions& library)
{
    // Turns any code but VORA_OK into an exception, so the first failed step ends the measurement.
    const auto check = [](std::int32_t code) {
        if (code != VORA_OK)
            throw std::runtime_error("the library returned " + std::to_string(code));
    };
    check(library.setOption("ChartType", "41"));
    check(library.setOption("MeasurementFlow", "1"));
    check(library.isChartInserted());
    check(library.triggerPreScan());
    check(library.triggerMeasurement(1));

    std::vector<float> values;
    float spectrum[VORA_SPECTRUM_SIZE];
    for (const char* condition : {"M0", "M1", "M2"}) {
        // Set after the measurement, so one measurement serves all three conditions.
        check(library.setOption("IlluminationCondition", condition));
        // The sheet's size is not asked for: a row ends at the first patch that is refused, and
        // the sheet at the first row whose patch 0 is. Any other error ends the loops the same
        // way, so callers should check the count.
        for (std::uint32_t row = 0; library.getSpectrum(spectrum, row, 0) == VORA_OK; ++row) {
            for (std::uint32_t patch = 0; library.getSpectrum(spectrum, row, patch) == VORA_OK; ++patch)
                values.insert(values.end(), std::begin(spectrum), std::end(spectrum));
        }
    }
    check(library.setOption("Reset", "All"));
    return values;
}

}  // namespace TestSupport
