// The library as an application meets it: the exported functions, in front of one virtual instrument.
//   Library library;
//   const PrintedChart chart = PrintChart({.rows = 2});
//   ASSERT_TRUE(library.Measure(chart));
//   EXPECT_THAT(ReadSpectrum(1, 5), IsSpectrum(chart.PatchSpectrum(1, 5)));
#pragma once

#include "support/Failure.h"
#include "virtual-instrument/backend/Bench.h"
#include "virtual-instrument/sheets/Chart.h"
#include "vora.h"

#include <string>

namespace TestSupport {

// The library is reset before and after the object's life. Nobody feeds the instrument but the test.
class Library {
public:
    explicit Library(const VirtualInstrument::Model& model = {});
    ~Library();

    VirtualInstrument::Instrument& operator*() const { return *bench; }
    VirtualInstrument::Instrument* operator->() const { return &*bench; }
    const VirtualInstrument::Bench& GetBench() const { return bench; }

    // Waits for the sheet as an application does, and feeds it once the library has found none.
    testing::AssertionResult Feed(const VirtualInstrument::Sheet& sheet,
                                  const VirtualInstrument::Placement& placement = {});

    // Defines the chart, feeds it and runs the pre-scan; Measure then measures all its rows.
    testing::AssertionResult PreScan(const VirtualInstrument::PrintedChart& chart,
                                     const VirtualInstrument::Placement& placement = {});
    testing::AssertionResult Measure(const VirtualInstrument::PrintedChart& chart,
                                     const VirtualInstrument::Placement& placement = {});

private:
    VirtualInstrument::Bench bench;
};

void ResetLibrary();

// EXPECT_TRUE(Succeeds(VORA_MoveHome())) prints the last error when it fails.
testing::AssertionResult Succeeds(std::int32_t returnCode);

// Compare it with Is(code, text). After a success the code is kNoError.
Failure LastError();
constexpr int kNoError = 55;

// A refused option fails the test.
void SetOption(const std::string& key, const std::string& value);
void Define(const VirtualInstrument::Definition& definition);

// A failure is the empty text, and shows in LastError.
std::string GetOption(const std::string& key);

// Selects the condition. A failure fails the test.
VirtualInstrument::Bands ReadSpectrum(int row, int index, const std::string& condition = "M2");

// Every band within the tolerance.
testing::Matcher<const VirtualInstrument::Bands&> IsSpectrum(const VirtualInstrument::Bands& expected,
                                                             double tolerance = 0.01);

}  // namespace TestSupport
