// The shipped shared object, with the real libusb, libudev and clock; only the kernel is a mock.
#include "end_to_end/PrintCheck.h"
#include "platform/usb/UmockdevTestbed.h"

#include <iostream>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

TEST(ShippedLibrary, MeasuresAChartThroughLibusb)
{
    UmockdevTestbed testbed;
    const PrintedChart chart = PrintChart({.rows = 2, .columns = 6});
    testbed.Attach().instrument.SetOperator(FeedsInTurn({{chart.sheet, {.skew = 0.01}}}));

    Define(chart.definition);
    EXPECT_TRUE(Succeeds(VORA_IsChartInserted()));
    EXPECT_TRUE(Succeeds(VORA_TriggerPreScan()));
    EXPECT_TRUE(Succeeds(VORA_TriggerMeasurement(1)));
    const testing::AssertionResult matches = MatchesPrint(chart);
    EXPECT_TRUE(matches);
    std::cout << matches.message() << "\n";
    ResetLibrary();
}

}  // namespace
