/*
 * Wraps the exported VORA functions for tests, in front of one virtual instrument. Measure builds
 * on PreScan and PreScan on Feed, and the first step that fails ends the chain with its own
 * message. Return codes become assertion results in Succeeds, which adds the last error to the
 * text.
 */
#include "support/library/Library.h"

#include <algorithm>
#include <array>

namespace TestSupport {

using namespace VirtualInstrument;

Library::Library(const Model& model) : bench(model)
{
    // The bench is a member and so exists before this reset. In the destructor it is still there
    // too, as members go after the body has run.
    ResetLibrary();
}

Library::~Library()
{
    ResetLibrary();
}

testing::AssertionResult Library::Feed(const Sheet& sheet, const Placement& placement)
{
    // Just one answer allows feeding: VORA_NO_CHART. VORA_OK means that a sheet is already in, and
    // any other code is a real failure that the caller gets to see.
    const std::int32_t before = VORA_IsChartInserted();
    if (before == VORA_OK)
        return testing::AssertionFailure() << "a sheet is in before any was fed";
    if (before != VORA_NO_CHART)
        return Succeeds(before);
    bench->Feed(sheet, placement);
    return Succeeds(VORA_IsChartInserted());
}

testing::AssertionResult Library::PreScan(const PrintedChart& chart, const Placement& placement)
{
    Define(chart.definition);
    const testing::AssertionResult fed = Feed(chart.sheet, placement);
    return fed ? Succeeds(VORA_TriggerPreScan()) : fed;
}

testing::AssertionResult Library::Measure(const PrintedChart& chart, const Placement& placement)
{
    const testing::AssertionResult found = PreScan(chart, placement);
    return found ? Succeeds(VORA_TriggerMeasurement(1)) : found;
}

void ResetLibrary()
{
    SetOption("Reset", "All");
}

testing::AssertionResult Succeeds(std::int32_t returnCode)
{
    if (returnCode == VORA_OK)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "returned " << returnCode << ", last error " << LastError();
}

Failure LastError()
{
    // std::stoi throws on an empty text, so the key LastErrorCode has to answer with a number even
    // after a success.
    return {std::stoi(GetOption("LastErrorCode")), GetOption("LastError")};
}

void SetOption(const std::string& key, const std::string& value)
{
    EXPECT_TRUE(Succeeds(VORA_SetOption(key.c_str(), value.c_str()))) << key << " = " << value;
}

void Define(const Definition& definition)
{
    for (const auto& option : definition)
        SetOption(option.name, option.value);
}

std::string GetOption(const std::string& key)
{
    return VORA_GetOption(key.c_str());
}

Bands ReadSpectrum(int row, int index, const std::string& condition)
{
    SetOption("IlluminationCondition", condition);
    std::array<float, VORA_SPECTRUM_SIZE> spectrum{};
    // A failure is recorded but does not end the function, so the caller still gets a full set of
    // bands.
    EXPECT_TRUE(Succeeds(VORA_GetSpectrum(spectrum.data(), row, index)))
        << condition << " of row " << row << ", patch " << index;
    Bands bands{};
    std::ranges::copy(spectrum, bands.begin());
    return bands;
}

testing::Matcher<const Bands&> IsSpectrum(const Bands& expected, double tolerance)
{
    // Pointwise compares band by band and also demands the same number of bands.
    return testing::Pointwise(testing::DoubleNear(tolerance), expected);
}

}  // namespace TestSupport
