// A program of its own, because it replaces the global allocator.
#include "support/ScratchFolder.h"
#include "support/library/Library.h"
#include "virtual-instrument/sheets/EdgeToEdgeChart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
std::size_t failingAllocation = 0;  // none while 0
}  // namespace

void* operator new(std::size_t size)
{
    if (++allocations == failingAllocation)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (++allocations == failingAllocation)
        return nullptr;
    return std::malloc(size ? size : 1);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

// With one gray bar, the closing line of marks is row 3, the reverse scan of the second pair. Each pair has
// five scan commands: the dark and the white calibration, the two scans, and the white calibration after the
// reverse scan. After the tenth come the search for the closing marks, the evaluation and the way home.
constexpr int kClosingRow = 3;
const Moment kClosingLineScanned = Moment::Command("S g", 10);

constexpr int kOtherFailure = 100;
constexpr int kWrongSequence = 16000;

struct Outcome {
    Failure error;
    std::size_t allocationsAfterScan = 0;
    std::size_t pictureBytes = 0;
    bool searchBegun = false;
    bool marksFound = false;
    bool parked = false;
    Failure nextMeasurement;
};

// The allocation that fails, once, is counted from the end of the closing line's scan; with 0 none fails.
Outcome Measure(const EdgeToEdgeChart& print, std::size_t failingAfterScan)
{
    const ScratchFolder folder;
    Library library;
    SetOption("LoggingLevel", "9");  // the lowest that draws the lines' pictures
    Outcome outcome;
    if (!library.PreScan(print.chart)) {
        ADD_FAILURE() << "pre-scan: " << LastError();
        return outcome;
    }

    std::size_t atScan = 0;
    library->Inject(Fault::Action([&] {
                        atScan = allocations;
                        if (failingAfterScan > 0)
                            failingAllocation = allocations + failingAfterScan;
                    }),
                    kClosingLineScanned);
    VORA_TriggerMeasurement(1);
    failingAllocation = 0;
    outcome.allocationsAfterScan = allocations - atScan;
    outcome.error = LastError();

    const std::string row = std::to_string(kClosingRow);
    outcome.pictureBytes = ReadBytes("Log_Pict.raw").size();
    outcome.searchBegun =
        ReadText("Log_Trace.txt").find("SearchNextPositionMark( zeile " + row + ",") != std::string::npos;
    outcome.marksFound = ReadText("Log_Positions.txt").find("\n" + row + "\t") != std::string::npos;
    outcome.parked = library->GetState().IsParked();
    VORA_TriggerMeasurement(1);
    outcome.nextMeasurement = LastError();
    return outcome;
}

// A failure that is not the library's own still ends the chart as its own failures do. The picture of the
// line that was being searched shows what the search had got to.
TEST(MemoryRunningOut, WhileTheClosingMarksAreSoughtLeavesThePictureOfTheirLine)
{
    const EdgeToEdgeChart print = PrintEdgeToEdgeChart({.columns = 8}, {.count = 1});
    const Outcome measured = Measure(print, 0);
    ASSERT_EQ(measured.error.code, kNoError) << measured.error;

    // The allocations fail one after another, until one fails after the marks have been found.
    int failuresInSearch = 0;
    for (std::size_t failing = 1; failing <= measured.allocationsAfterScan; ++failing) {
        const Outcome outcome = Measure(print, failing);
        if (outcome.error.code != kNoError && outcome.marksFound)
            break;
        // What the instrument's commands and the scan's normalisation catch, they pass on as their own.
        const bool endedByTheAllocation =
            outcome.error.code == kOtherFailure && outcome.error.text == std::bad_alloc().what();
        if (!endedByTheAllocation || !outcome.searchBegun)
            continue;

        ++failuresInSearch;
        SCOPED_TRACE(testing::Message() << "allocation " << failing << " after the scan");
        EXPECT_EQ(outcome.pictureBytes, measured.pictureBytes) << "the closing line's picture is missing";
        EXPECT_TRUE(outcome.parked);
        EXPECT_EQ(outcome.nextMeasurement.code, kWrongSequence) << "the chart has not ended";
    }
    EXPECT_GT(failuresInSearch, 0);
}

}  // namespace
