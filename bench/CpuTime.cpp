// Prints the figures of CPU time. With --benchmark_out=FILE, every repetition behind them is written there.
#include "bench/Figure.h"
#include "bench/Timing.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

using namespace Benchmarks;

// A busy machine only ever adds time, so the fastest of many short repetitions is the true cost. They run in
// random order, which gives both sides of a ratio the same chances.
constexpr int kRepetitions = 30;
constexpr double kRepetitionSeconds = 0.005;

#define VORA_BENCHMARK(loop) BENCHMARK(loop)->Repetitions(kRepetitions)->MinTime(kRepetitionSeconds)

VORA_BENCHMARK(WholeChart);
VORA_BENCHMARK(RowsOfShortChart);
VORA_BENCHMARK(RowsOfLongChart);
VORA_BENCHMARK(LibraryNormalisation);
VORA_BENCHMARK(BareNormalisation);
VORA_BENCHMARK(LibraryTristimulus);
VORA_BENCHMARK(BareTristimulus);
VORA_BENCHMARK(LibraryDeltaE2000);
VORA_BENCHMARK(LittleCmsDeltaE2000);

// Keeps each loop's least CPU time per item, in seconds.
class FastestRuns : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double cost =
                run.cpu_accumulated_time / run.iterations / run.counters.at(kItemsPerIteration);
            double& least = costs.try_emplace(run.run_name.function_name, cost).first->second;
            least = std::min(least, cost);
        }
    }

    double operator[](const std::string& loop) const { return costs.at(loop); }

private:
    std::map<std::string, double> costs;
};

FastestRuns RunLoops(std::vector<char*> arguments)
{
    static char interleaving[] = "--benchmark_enable_random_interleaving";
    arguments.push_back(interleaving);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    FastestRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    return runs;
}

}  // namespace

int main(int argc, char** argv)
try {
    const FastestRuns cost = RunLoops({argv, argv + argc});
    const Figure figures[] = {
        {"chart_cpu_share", cost["WholeChart"], 0.0005},
        {"normalise_ratio", cost["LibraryNormalisation"] / cost["BareNormalisation"], 3},
        {"tristimulus_ratio", cost["LibraryTristimulus"] / cost["BareTristimulus"], 10},
        {"delta_e2000_ratio", cost["LibraryDeltaE2000"] / cost["LittleCmsDeltaE2000"], 1.25},
        {"row_scaling", cost["RowsOfLongChart"] / cost["RowsOfShortChart"], 1.2},
    };

    bool withinLimits = true;
    for (const Figure& figure : figures)
        withinLimits &= Report(figure);
    return withinLimits ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& failure) {
    std::cerr << "cpu_time: " << failure.what() << std::endl;
    // The library may still hold the instrument of a recording that is gone, and must not close it.
    std::_Exit(EXIT_FAILURE);
}
