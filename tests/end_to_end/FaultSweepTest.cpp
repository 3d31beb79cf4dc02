// A small chart with the UV cycle, measured again and again with one fault at the first USB transfer, then at
// the second, and so on. An even sample is tried unless VORA_FAULT_STRIDE is 1, as in `scripts/test faults`.
#include "end_to_end/PrintCheck.h"

#include <cstdlib>
#include <iostream>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::size_t kSlices = 8;  // so that the sweep can be spread over processes
constexpr std::size_t kSampleStride = 29;

std::size_t Stride()
{
    const char* const stride = std::getenv("VORA_FAULT_STRIDE");
    return stride ? std::stoul(stride) : kSampleStride;
}

const Model kModel{.keepsTranscript = false};

// Everything from the first contact with the instrument on. Stops at the first error, as an application does.
std::int32_t MeasureAsAnApplication(Instrument& instrument, const PrintedChart& chart)
{
    std::int32_t code = VORA_SetOption("MeasurementFlow", "1");
    for (const OptionText& option : chart.definition)
        code = code != VORA_OK ? code : VORA_SetOption(option.name.c_str(), option.value.c_str());
    if (code == VORA_OK)
        code = VORA_IsChartInserted();
    if (code == VORA_NO_CHART) {
        instrument.Feed(chart.sheet, {.skew = 0.02});
        code = VORA_IsChartInserted();
    }
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

std::size_t TransfersOfASoundRun(const PrintedChart& chart)
{
    const Library library(kModel);
    EXPECT_TRUE(Succeeds(MeasureAsAnApplication(*library, chart)));
    return library->TransferCount();
}

struct NamedFault {
    const char* name;
    Fault fault;
};

const NamedFault kFaults[] = {
    {"silence", Fault::Silence()},
    {"error line", Fault::ErrorLine()},
    {"lost bytes", Fault::LostBytes()},
    {"unplugging", Fault::Unplug()},
};

class FaultSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(FaultSweep, EndsInAnErrorOrInRightValuesAndTheNextChartIsRight)
{
    const PrintedChart chart = PrintChart({.rows = 3, .columns = 6, .paper = BrightenedPaper()});
    const std::size_t transfers = TransfersOfASoundRun(chart);

    for (std::size_t kind = 0; kind < std::size(kFaults); ++kind) {
        int right = 0;
        int errors = 0;
        // In a sample, each kind of fault strikes other transfers.
        const std::size_t first = 1 + GetParam() * Stride() + kind * Stride() / std::size(kFaults);
        for (std::size_t transfer = first; transfer <= transfers; transfer += kSlices * Stride()) {
            SCOPED_TRACE(testing::Message() << kFaults[kind].name << " at transfer " << transfer);
            const Library library(kModel);
            library->Inject(kFaults[kind].fault, Moment::Transfer(transfer));

            if (MeasureAsAnApplication(*library, chart) == VORA_OK) {
                EXPECT_TRUE(MatchesPrintWithUv(chart));
                ++right;
            } else {
                ++errors;
            }

            library->ClearFaults();
            library->PlugIn();
            ASSERT_TRUE(Succeeds(MeasureAsAnApplication(*library, chart)));
            EXPECT_TRUE(MatchesPrintWithUv(chart));
        }
        std::cout << "sweep of " << transfers << " transfers, " << kFaults[kind].name << ": " << right
                  << " right, " << errors << " errors\n";
    }
}

INSTANTIATE_TEST_SUITE_P(, FaultSweep, testing::Range(std::size_t{0}, kSlices));

}  // namespace
