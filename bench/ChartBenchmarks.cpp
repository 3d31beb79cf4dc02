// The library's own work for a chart with the UV cycle, on replayed bytes.
#include "bench/RecordedChart.h"
#include "bench/Timing.h"

namespace Benchmarks {
namespace {

constexpr int kColumns = 30;
constexpr int kShortChartRows = 10;
constexpr int kLongChartRows = 100;

// Opening and pre-scan are left out: spread over few rows they would make the short chart look dear, and hide
// a cost that grows with the rows. Short charts are repeated, so that both sides run equally long.
void TimeRows(benchmark::State& state, const RecordedChart& recorded)
{
    for (auto _ : state) {
        state.PauseTiming();
        for (int rows = 0; rows < kLongChartRows; rows += recorded.chart.layout.rows) {
            recorded.Replay([&] {
                state.ResumeTiming();
                MeasureRows(recorded.chart);
                state.PauseTiming();
            });
        }
        state.ResumeTiming();
    }
    SetItemsPerIteration(state, kLongChartRows);
}

}  // namespace

// All of it counts: opening, calibrating, the pre-scan, the rows, reading the spectra and closing.
void WholeChart(benchmark::State& state)
{
    static const RecordedChart recorded(30, kColumns);
    for (auto _ : state)
        recorded.Replay([] { MeasureRows(recorded.chart); });
    SetItemsPerIteration(state,
                         std::chrono::duration<double>(recorded.recording.TimeSpentScanning()).count());
}

void RowsOfShortChart(benchmark::State& state)
{
    static const RecordedChart recorded(kShortChartRows, kColumns);
    TimeRows(state, recorded);
}

void RowsOfLongChart(benchmark::State& state)
{
    static const RecordedChart recorded(kLongChartRows, kColumns);
    TimeRows(state, recorded);
}

}  // namespace Benchmarks
