// Three charts, each measured again and again with one fault at the first USB transfer, then at the second,
// and so on: a small chart with the UV cycle, one of the same size in endless mode, and an edge-to-edge chart
// with gray bars. An even sample is tried unless VORA_FAULT_STRIDE is 1, as in `scripts/test faults`.
#include "end_to_end/Sweep.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::size_t kSlices = 16;  // of each chart's sweep, so that it can be spread over processes

// Every so many transfers in a sample; VORA_FAULT_STRIDE sets it for all charts.
std::size_t Stride(std::size_t sampleStride)
{
    const char* const stride = std::getenv("VORA_FAULT_STRIDE");
    return stride ? std::stoul(stride) : sampleStride;
}

const Model kModel{.keepsTranscript = false};
const Placement kPlacement{.skew = 0.02};

// Sets these options, then the chart's, and feeds the sheet once the library has found none, as an
// application does; stops at the first error.
std::int32_t DefineAndFeed(Instrument& instrument, const PrintedChart& chart, const Definition& options)
{
    std::int32_t code = VORA_OK;
    for (const OptionText& option : options)
        code = code != VORA_OK ? code : VORA_SetOption(option.name.c_str(), option.value.c_str());
    return code != VORA_OK
               ? code
               : TestSupport::DefineAndFeed(instrument, chart.definition, chart.sheet, kPlacement);
}

std::int32_t PreScanAndMeasure(std::int32_t code)
{
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

// One chart of the sweep, and what an application does with it.
class SweptChart {
public:
    virtual ~SweptChart() = default;

    // Everything from the first contact with the instrument on. Stops at the first error, as an application
    // does.
    virtual std::int32_t Measure(Instrument& instrument) = 0;
    // What a measurement that succeeded must have read.
    virtual void ExpectRight() const = 0;
    // After the faulty measurement, with the instrument sound and plugged in again: goes on as an application
    // does, which must read the chart right.
    virtual void GoOn(Instrument& instrument)
    {
        ASSERT_TRUE(Succeeds(Measure(instrument)));
        ExpectRight();
    }
};

class Ordinary : public SweptChart {
public:
    std::int32_t Measure(Instrument& instrument) override
    {
        return PreScanAndMeasure(DefineAndFeed(instrument, chart, {{"MeasurementFlow", 1}}));
    }
    void ExpectRight() const override { EXPECT_TRUE(MatchesPrintWithUv(chart)); }

private:
    const PrintedChart chart = PrintChart({.rows = 3, .columns = 6, .paper = BrightenedPaper()});
};

// Once fed, the sheet stays in the rollers, whatever fails, and is measured again from the wait for it: its
// bar lies 12 mm above row 0, well within the reach of a pre-scan after the sheet is wound back.
class Endless : public SweptChart {
public:
    std::int32_t Measure(Instrument& instrument) override
    {
        fed = false;
        std::int32_t code = DefineAndFeed(instrument, chart, {{"EndlessMeasurement", 1}});
        fed = instrument.GetState().sheetPresent;
        return PreScanAndMeasure(code);
    }
    void ExpectRight() const override { EXPECT_TRUE(MatchesPrint(chart)); }
    void GoOn(Instrument& instrument) override
    {
        if (!fed) {
            SweptChart::GoOn(instrument);
            return;
        }
        const State state = instrument.GetState();
        ASSERT_TRUE(state.sheetPresent) << "the sheet is out, at feed " << state.feedMm << " mm";
        ASSERT_TRUE(Succeeds(VORA_IsChartInserted())) << "at feed " << state.feedMm << " mm";
        ASSERT_TRUE(Succeeds(PreScanAndMeasure(VORA_OK))) << "from feed " << state.feedMm << " mm";
        ExpectRight();
        EXPECT_TRUE(instrument.GetState().sheetPresent);
    }

private:
    const PrintedChart chart = PrintChart({.rows = 3, .columns = 6, .barToPatchesMm = 9});
    bool fed = false;
};

class EdgeToEdge : public SweptChart {
public:
    std::int32_t Measure(Instrument& instrument) override
    {
        return PreScanAndMeasure(DefineAndFeed(instrument, print.chart, {}));
    }
    void ExpectRight() const override { ExpectAsPrinted(print, kPlacement, kModel, TrueSpectrum); }

private:
    const EdgeToEdgeChart print =
        PrintEdgeToEdgeChart({.columns = 8, .patchWidthMm = 10, .patchHeightMm = 10}, {.toMarkLineMm = 12});
};

struct NamedChart {
    const char* name;
    const char* testName;
    std::size_t sampleStride;
    std::function<std::unique_ptr<SweptChart>()> make;
};

// The later charts are sampled more thinly, so that the sample stays small.
const NamedChart kCharts[] = {
    {"ordinary", "Ordinary", 29, [] { return std::make_unique<Ordinary>(); }},
    {"endless", "Endless", 58, [] { return std::make_unique<Endless>(); }},
    {"edge-to-edge", "EdgeToEdge", 58, [] { return std::make_unique<EdgeToEdge>(); }},
};

std::size_t TransfersOfASoundRun(SweptChart& chart)
{
    const Library library(kModel);
    EXPECT_TRUE(Succeeds(chart.Measure(*library)));
    const std::size_t transfers = library->TransferCount();
    chart.ExpectRight();
    return transfers;
}

// In a sample, each kind of fault strikes other transfers: its own eighth of the stride on. A new kind takes
// an eighth that is free, so that the others go on testing what they tested.
struct NamedFault {
    const char* name;
    Fault fault;
    std::size_t eighth;
};

// Garbled bytes are left out, for want of a way to tell them. A scan's samples carry no checksum, only the
// sync words at either end of each record, so a value changed on its way passes for a measured one: twenty
// pixels of every sample of a row's scan set to 4096 counts read with VORA_OK, up to CIEDE2000 31 from the
// print, and no rule of an error or the printed values can hold for that. Lost bytes, and spoilt sync words,
// are noticed.
const NamedFault kFaults[] = {
    {"silence", Fault::Silence(), 0},      {"error line", Fault::ErrorLine(), 2},
    {"lost bytes", Fault::LostBytes(), 4}, {"unplugging", Fault::Unplug(), 6},
    {"unanswered", Fault::Timeout(), 1},   {"split reply", Fault::SplitReply(), 3},
};

// A reply that comes in two USB blocks is no fault of the link: the chart must read.
bool MustRead(const Fault& fault)
{
    return fault.kind == Fault::Kind::SplitReply;
}

class FaultSweep : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(FaultSweep, EndsInAnErrorOrInRightValuesAndTheNextChartIsRight)
{
    const auto& [chartName, testName, sampleStride, make] = kCharts[std::get<0>(GetParam())];
    const std::unique_ptr<SweptChart> chart = make();
    const std::size_t transfers = TransfersOfASoundRun(*chart);

    for (const auto& [name, fault, eighth] : kFaults) {
        int right = 0;
        int errors = 0;
        const std::size_t stride = Stride(sampleStride);
        const std::size_t first = 1 + std::get<1>(GetParam()) * stride + eighth * stride / 8;
        for (std::size_t transfer = first; transfer <= transfers; transfer += kSlices * stride) {
            SCOPED_TRACE(testing::Message()
                         << chartName << " chart, " << name << " at transfer " << transfer);
            const Library library(kModel);
            library->Inject(fault, Moment::Transfer(transfer));

            const std::int32_t code = chart->Measure(*library);
            SCOPED_TRACE(testing::Message()
                         << "measuring returned " << code << ", last error " << LastError());
            if (code == VORA_OK) {
                chart->ExpectRight();
                ++right;
            } else {
                EXPECT_NE(LastError().code, 0) << "a failure without a code of its own";
                EXPECT_FALSE(MustRead(fault));
                ++errors;
            }

            library->ClearFaults();
            library->PlugIn();
            chart->GoOn(*library);
        }
        std::cout << "sweep of " << transfers << " transfers of the " << chartName << " chart, " << name
                  << ": " << right << " right, " << errors << " errors\n";
    }
}

std::string SweepName(const testing::TestParamInfo<FaultSweep::ParamType>& info)
{
    return kCharts[std::get<0>(info.param)].testName + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(, FaultSweep,
                         testing::Combine(testing::Range(std::size_t{0}, std::size(kCharts)),
                                          testing::Range(std::size_t{0}, kSlices)),
                         SweepName);

}  // namespace
