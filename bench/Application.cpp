/*
 * Takes the library through one chart by its C interface: definition, sheet, pre-scan, rows,
 * spectra, reset. Return codes go through Check, so a failure leaves as an exception and the later
 * steps do not run.
 */
#include "bench/Application.h"

#include "vora.h"

#include <array>
#include <stdexcept>

namespace Benchmarks {

using namespace VirtualInstrument;

Model WideUvInstrument()
{
    return {.options = Option::kFullUv | Option::kKwpaOff | Option::kWide, .keepsTranscript = false};
}

PrintedChart PrintUvChart(int rows, int columns)
{
    return PrintChart({.rows = rows, .columns = columns, .paper = BrightenedPaper()});
}

void Check(std::int32_t returnCode)
{
    if (returnCode != VORA_OK)
        throw std::runtime_error(VORA_GetOption("ExtendedErrorInformation"));
}

void SetOption(const std::string& key, const std::string& value)
{
    Check(VORA_SetOption(key.c_str(), value.c_str()));
}

void ResetLibrary()
{
    // This forgets the options too, which is why PreScan sets them anew for each chart.
    SetOption("Reset", "All");
}

void PreScan(const PrintedChart& chart)
{
    SetOption("MeasurementFlow", "1");
    for (const OptionText& option : chart.definition)
        SetOption(option.name, option.value);

    // The operator feeds the sheet once the library has found none.
    const std::int32_t firstLook = VORA_IsChartInserted();
    // A second VORA_NO_CHART is not VORA_OK either, so Check throws instead of waiting on.
    Check(firstLook == VORA_NO_CHART ? VORA_IsChartInserted() : firstLook);
    Check(VORA_TriggerPreScan());
}

void MeasureRows(const PrintedChart& chart)
{
    Check(VORA_TriggerMeasurement(1));

    std::array<float, VORA_SPECTRUM_SIZE> spectrum{};
    for (const char* condition : {"M0", "M1", "M2"}) {
        // The rows are measured once; this only chooses which of their spectra are read. M0 and M1
        // exist because PreScan set "MeasurementFlow" to 1.
        SetOption("IlluminationCondition", condition);
        for (int row = 0; row < chart.layout.rows; ++row)
            for (int column = 0; column < chart.layout.columns; ++column)
                Check(VORA_GetSpectrum(spectrum.data(), row, column));
    }
}

}  // namespace Benchmarks
