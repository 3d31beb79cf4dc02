/*
 * Loads the Windows library, measures the demo sheet through functions looked up by ordinal, and
 * compares the result with spectra read from a text file. Values are matched by index alone, so
 * the file must keep the order of MeasureDemoSheet.
 */
#include "end_to_end/DemoSpectra.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

template <typename Function>
Function* ByOrdinal(HMODULE library, int ordinal)
{
    // Nothing checks that the ordinal's function has the type asked for.
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
}

TEST(VirtualDll, CalledByOrdinalGivesTheSpectraOfTheLinuxBuild)
{
    std::ifstream file(LINUX_SPECTRA);
    const std::vector<float> onLinux{std::istream_iterator<float>(file), {}};
    // A file that cannot be opened gives an empty vector and stops here too; 13824 values are
    // expected.
    ASSERT_EQ(onLinux.size(), 3u * 8 * 16 * 36)
        << "build the target demo_spectra of the preset release first";

    const HMODULE library = LoadLibraryA(VIRTUAL_LIBRARY);
    ASSERT_NE(library, nullptr);
    const std::vector<float> onWindows = TestSupport::MeasureDemoSheet({
        ByOrdinal<decltype(VORA_SetOption)>(library, 7),
        ByOrdinal<decltype(VORA_IsChartInserted)>(library, 8),
        ByOrdinal<decltype(VORA_TriggerPreScan)>(library, 14),
        ByOrdinal<decltype(VORA_TriggerMeasurement)>(library, 2),
        ByOrdinal<decltype(VORA_GetSpectrum)>(library, 3),
    });
    // The function pointers end here; the spectra are copies.
    FreeLibrary(library);

    ASSERT_EQ(onWindows.size(), onLinux.size());
    float largest = 0;
    for (std::size_t i = 0; i < onLinux.size(); ++i) {
        ASSERT_NEAR(onWindows[i], onLinux[i], 0.0001) << "value " << i;
        largest = std::fmax(largest, std::abs(onWindows[i] - onLinux[i]));
    }
    std::cout << "largest difference: " << largest << "\n";
}

}  // namespace
