// A chart, and the recording of its measurement from the opening of the instrument to the reset.
#pragma once

#include "bench/Application.h"
#include "bench/Recording.h"

namespace Benchmarks {

struct RecordedChart {
    RecordedChart(int rows, int columns)
        : chart(PrintUvChart(rows, columns)),
          recording(chart.sheet, [this] { Run([this] { MeasureRows(chart); }); })
    {
    }

    // `measure` comes after the pre-scan, and must call MeasureRows once.
    void Replay(const Recording::Run& measure) const
    {
        recording.Replay([&] { Run(measure); });
    }

    VirtualInstrument::PrintedChart chart;
    Recording recording;

private:
    void Run(const Recording::Run& measure) const
    {
        PreScan(chart);
        measure();
        ResetLibrary();
    }
};

}  // namespace Benchmarks
