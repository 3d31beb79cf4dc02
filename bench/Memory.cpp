// Prints the memory figure that its argument names. Each needs a process of its own, and includes the little
// that the virtual instrument and its sheet take.
#include "bench/Application.h"
#include "bench/Figure.h"
#include "virtual-instrument/backend/Bench.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

using namespace Benchmarks;
using namespace VirtualInstrument;

// One of the lines in KiB of the kernel's account of this process.
double StatusMb(const std::string& key)
{
    constexpr double kMbPerKib = 1024 / 1e6;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key))
            return std::stod(line.substr(key.size())) * kMbPerKib;
    throw std::runtime_error("the system does not tell " + key);
}

double PeakMemoryMb()
{
    const PrintedChart chart = PrintUvChart(100, 45);
    const Bench bench(WideUvInstrument());
    bench->SetOperator(FeedsCopiesOf({chart.sheet}));

    PreScan(chart);
    MeasureRows(chart);
    ResetLibrary();
    return StatusMb("VmHWM:");
}

double MemoryGrowthMb()
{
    constexpr int kSettledChart = 5;
    constexpr int kLastChart = 100;
    // The last chart ends a full stretch, so what piles up only until the next reset shows too.
    constexpr int kChartsPerReset = 20;

    const PrintedChart chart = PrintUvChart(30, 30);
    const Bench bench(WideUvInstrument());
    bench->SetOperator(FeedsCopiesOf({chart.sheet}));

    double settledMb = 0;
    double lastMb = 0;
    for (int number = 1; number <= kLastChart; ++number) {
        PreScan(chart);
        MeasureRows(chart);
        lastMb = StatusMb("VmRSS:");
        if (number == kSettledChart)
            settledMb = lastMb;
        if (number % kChartsPerReset == 0)
            ResetLibrary();
    }
    return lastMb - settledMb;
}

Figure Measure(std::string_view name)
{
    if (name == "peak_memory_mb")
        return {name, PeakMemoryMb(), 96};
    if (name == "memory_growth_mb")
        return {name, MemoryGrowthMb(), 1};
    throw std::invalid_argument("name peak_memory_mb or memory_growth_mb");
}

}  // namespace

int main(int argc, char** argv)
try {
    return Report(Measure(argc == 2 ? argv[1] : "")) ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& failure) {
    std::cerr << "memory: " << failure.what() << '\n';
    return EXIT_FAILURE;
}
