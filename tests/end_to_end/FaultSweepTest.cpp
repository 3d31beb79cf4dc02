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

// In a sample, each kind of fault strikes other transfers: its own eighth of the stride on. A new kind takes
// an eighth that is free, so that the others go on testing what they tested.
struct NamedFault {
    const char* name;
    Fault fault;
    std::size_t eighth;
};

const NamedFault kFaults[] = {
    {"silence", Fault::Silence(), 0},      {"error line", Fault::ErrorLine(), 2},
    {"lost bytes", Fault::LostBytes(), 4}, {"unplugging", Fault::Unplug(), 6},
    {"unanswered", Fault::Timeout(), 1},
};

class FaultSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(FaultSweep, EndsInAnErrorOrInRightValuesAndTheNextChartIsRight)
{
    const PrintedChart chart = PrintChart({.rows = 3, .columns = 6, .paper = BrightenedPaper()});
    const std::size_t transfers = TransfersOfASoundRun(chart);

    for (const auto& [name, fault, eighth] : kFaults) {
        int right = 0;
        int errors = 0;
        const std::size_t first = 1 + GetParam() * Stride() + eighth * Stride() / 8;
        for (std::size_t transfer = first; transfer <= transfers; transfer += kSlices * Stride()) {
            SCOPED_TRACE(testing::Message() << name << " at transfer " << transfer);
            const Library library(kModel);
            library->Inject(fault, Moment::Transfer(transfer));

            if (MeasureAsAnApplication(*library, chart) == VORA_OK) {
                EXPECT_TRUE(MatchesPrintWithUv(chart));
                ++right;
            } else {
                EXPECT_NE(LastError().code, 0) << "a failure without a code of its own";
                ++errors;
            }

            library->ClearFaults();
            library->PlugIn();
            ASSERT_TRUE(Succeeds(MeasureAsAnApplication(*library, chart)));
            EXPECT_TRUE(MatchesPrintWithUv(chart));
        }
        std::cout << "sweep of " << transfers << " transfers, " << name << ": " << right << " right, "
                  << errors << " errors\n";
    }
}

INSTANTIATE_TEST_SUITE_P(, FaultSweep, testing::Range(std::size_t{0}, kSlices));

}  // namespace
