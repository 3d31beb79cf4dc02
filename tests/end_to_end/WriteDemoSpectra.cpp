// Writes what the Linux build measures on the demo sheet, for the Windows build to be compared with.
#include "end_to_end/DemoSpectra.h"

#include <fstream>
#include <limits>

int main(int, char* arguments[])
{
    const std::vector<float> values =
        TestSupport::MeasureDemoSheet({VORA_SetOption, VORA_IsChartInserted, VORA_TriggerPreScan,
                                       VORA_TriggerMeasurement, VORA_GetSpectrum});

    std::ofstream file(arguments[1]);
    file.precision(std::numeric_limits<float>::max_digits10);
    for (const float value : values)
        file << value << '\n';
    return file.flush() ? 0 : 1;
}
