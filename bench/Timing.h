// The timed loops. Each counts the items that it has dealt with, so that its cost is known per item.
#pragma once

#include <benchmark/benchmark.h>

namespace Benchmarks {

// The item is a second of the instrument's scanning.
void WholeChart(benchmark::State& state);

// The item is a row.
void RowsOfShortChart(benchmark::State& state);
void RowsOfLongChart(benchmark::State& state);

// The item is a sample.
void LibraryNormalisation(benchmark::State& state);
void BareNormalisation(benchmark::State& state);

// The item is a patch.
void LibraryTristimulus(benchmark::State& state);
void BareTristimulus(benchmark::State& state);

// The item is a pair of colours.
void LibraryDeltaE2000(benchmark::State& state);
void LittleCmsDeltaE2000(benchmark::State& state);

constexpr const char* kItemsPerIteration = "items";

inline void SetItemsPerIteration(benchmark::State& state, double items)
{
    state.counters[kItemsPerIteration] = items;
}

}  // namespace Benchmarks
