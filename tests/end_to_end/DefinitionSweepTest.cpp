// Definitions that differ from the printed sheet: each option of the chart alone off by small and large
// amounts either way, the options that a scaled print moves together, fewer rows or columns than printed, and
// a first patch whole patches further; each set before the pre-scan, after it, or after the first pair of
// rows, and in either mode. A slip must be refused with a code, or the chart read as printed, and the sheet
// must not be lost: it is given back, or in endless mode kept and read as printed once the right definition
// is set again. Where the README's list says that a slip may go unnoticed, the sweep holds the worst that the
// list states, and counts the slip apart.
#include "end_to_end/PrintCheck.h"
#include "end_to_end/Sweep.h"
#include "virtual-instrument/sheets/DemoSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::uint32_t kSeed = 29;     // of the instruments' spectrometer offsets
constexpr double kLargestDeltaE = 0.5;  // CIEDE2000, of any patch that a slip lets through

// What the README's list says goes unnoticed.
// - Patches moved by a wrong patch width or distance to the first patch, by up to this much; a row whose
//   first or last patch lies further off is refused. For the demo chart and a chart of 5 mm patches the list
//   gives the worst patch of a move up to a figure.
constexpr double kUnnoticedMoveMm = 0.45;
struct StatedMove {
    double moveMm;
    double worstDeltaE;
};
constexpr StatedMove kDemoChartMoves[] = {{0.4, 0.28}};
constexpr StatedMove kFiveMmPatchMoves[] = {{0.3, 1.3}, {0.4, 2.9}};
constexpr double kStatedRounding = 0.005;  // the figures are given to two places
constexpr double kRoundingMm = 1e-9;       // of a move summed over the columns
// - A distance to the first row off by whole rows, give or take what the feed and its measurement may be off:
//   the way to the later row as the sheet's feed carries it, and as docs/charts.md says it is measured,
//   within 3.5 % of the way defined.
constexpr double kFeedAllowance = 0.035;
constexpr double kWayMeasured = 0.007;
// - Columns defined beyond the last printed one that fit before the right mark, where the definition leaves
//   2.5 mm from a patch's edge to a mark's centre, read the bare paper there.
constexpr double kLastPatchToMarkMm = 2.5;
// - A first patch defined whole patches further, with as many columns fewer, where every row begins with as
//   many patches of the paper's colour: each patch is read as its neighbour as far to the right, which on the
//   ramps below lies up to this far off.
constexpr double kPaperFirstPatchesDeltaE = 5.19;

// Which line of the README's list says that a slip may go unnoticed. Any slip of the distance to the first
// row is also looked at as one off by whole rows.
enum class Told {
    Always,        // none: refused, or read as printed
    PatchesMoved,  // a wrong patch width or distance to the first patch
    ColumnsAdded,  // more columns than printed, on the bare paper before the right mark
    PaperFirst,  // a first patch whole patches further, where the patches beside the mark are paper-coloured
};

enum class Unit {
    Mm,            // added to each option
    Rows,          // of the printed rows' height, added
    Count,         // added
    Value,         // in place of the option's
    Scale,         // each option multiplied by it
    Columns,       // fewer or more, with the marks' distance as a chart of that many columns has it
    FewerRows,     // a row fewer, and the first row this many rows further
    WholePatches,  // the first patch this many patches further, and as many columns fewer
    OtherShape     // of the marks
};

struct SlipKind {
    const char* name;
    std::vector<std::string> options;
    Unit unit;
    std::vector<double> amounts;
    Told told = Told::Always;
};

const SlipKind kSlipKinds[] = {
    {"chart type", {"ChartType"}, Unit::Value, {40, 41}},  // the demo chart is printed for either
    {"sheet width", {"ChartSizeX"}, Unit::Mm, {-30, -5, 5, 30}},
    {"patch width",
     {"PatchSizeX"},
     Unit::Mm,
     {-1, -0.2, -0.04, -0.02, 0.02, 0.04, 0.2, 1},
     Told::PatchesMoved},
    {"patch height", {"PatchSizeY"}, Unit::Mm, {-2, -0.5, 0.5, 2}},
    {"bar length", {"LargeBarSizeX"}, Unit::Mm, {-20, -2, -0.6, 0.6, 2, 20}},
    {"bar height", {"LargeBarSizeY"}, Unit::Mm, {-2, -0.5, 0.5, 2}},
    {"distance to the bar", {"DistToLargeBar"}, Unit::Mm, {-10, -2, 2, 10}},
    {"marks' distance", {"MarkerDistance"}, Unit::Mm, {-5, -1, -0.3, 0.3, 1, 5}, Told::PatchesMoved},
    {"distance to the first patch",
     {"DistToFirstField"},
     Unit::Mm,
     {-3, -0.6, -0.4, -0.2, 0.2, 0.4, 0.6, 3},
     Told::PatchesMoved},
    {"distance to the first row", {"DistToFirstLineY"}, Unit::Mm, {-10, -1, 1, 10}},
    {"distance to the first row",
     {"DistToFirstLineY"},
     Unit::Rows,
     {-1, -0.75, -0.5, -0.25, 0.25, 0.5, 0.75, 1, 2}},
    {"rows", {"NumberOfRows"}, Unit::Count, {-1, 1, 3}},
    {"rows", {"NumberOfRows"}, Unit::Value, {1}},
    {"a row fewer, first row further",
     {},
     Unit::FewerRows,
     {-1, -0.75, -0.5, -0.25, 0.25, 0.5, 0.6, 0.75, 0.9, 1, 1.25, 1.5, 2}},
    {"columns", {"NumberOfColumns"}, Unit::Count, {-1, 1}, Told::ColumnsAdded},
    {"columns, marks as for them", {}, Unit::Columns, {-2, -1, 1}},
    {"mark shape", {"24043"}, Unit::OtherShape, {0}},
    {"bar and marks",
     {"LargeBarSizeX", "MarkerDistance"},
     Unit::Scale,
     {0.97, 0.99, 0.997, 1.003, 1.01, 1.03}},
    {"bar, marks and first row",
     {"LargeBarSizeX", "MarkerDistance", "DistToFirstLineY"},
     Unit::Scale,
     {0.97, 0.99, 0.997, 1.003, 1.01, 1.03}},
    {"patch width, first patch and marks",
     {"PatchSizeX", "DistToFirstField", "MarkerDistance"},
     Unit::Scale,
     {0.97, 0.99, 0.997, 1.003, 1.01, 1.03}},
    {"first patch whole patches further, columns fewer", {}, Unit::WholePatches, {1, 2}, Told::PaperFirst},
};
const SlipKind kWholePatchesOff[] = {kSlipKinds[std::size(kSlipKinds) - 1]};

struct TestChart {
    const char* name;
    PrintedChart (*print)();
    Placement placement;
    std::span<const StatedMove> statedMoves{};
    int paperFirstPatches = 0;          // of the paper's colour, that begin every row
    std::span<const SlipKind> kinds{};  // none: every kind of slip
};

// As the README defines it for type 0.
PrintedChart DemoAsPlainChart()
{
    PrintedChart demo = DemoChart();
    demo.definition = {{"ChartType", static_cast<double>(ChartKind::Plain)}};
    const Definition published = PublishedDemoDefinition();
    demo.definition.insert(demo.definition.end(), published.begin(), published.end());
    return demo;
}

// A ramp from the paper in each row, in steps of 3 %: cyan, magenta, yellow, black, a gray and a red.
constexpr double kRampStep = 0.03;
constexpr Cmyk kRampDirections[] = {{1, 0, 0, 0}, {0, 1, 0, 0},     {0, 0, 1, 0},
                                    {0, 0, 0, 1}, {1, 0.8, 0.8, 0}, {0, 1, 1, 0}};

PrintedChart RampsFromPaper()
{
    return PrintChart({.rows = static_cast<int>(std::size(kRampDirections)),
                       .columns = 30,
                       .patchWidthMm = 5,
                       .patchHeightMm = 5,
                       .colourAt = [](int row, int column) {
                           const Cmyk& direction = kRampDirections[row];
                           const double amount = kRampStep * column;
                           return Cmyk{direction.cyan * amount, direction.magenta * amount,
                                       direction.yellow * amount, direction.black * amount};
                       }});
}

// Made once the tests run, as the demo sheet's placement is.
const std::vector<TestChart>& Charts()
{
    static const std::vector<TestChart> charts = {
        {"demo chart", DemoAsPlainChart, DemoSheet().placement, kDemoChartMoves},
        {"5 mm rhombi",
         [] { return PrintChart({.rows = 6, .columns = 30, .patchWidthMm = 5, .patchHeightMm = 5}); },
         {.skew = -0.004, .shift = {-0.6, 0.5}, .feedScale = 1.004},
         kFiveMmPatchMoves},
        {"12 by 9 mm rectangles",
         [] {
             return PrintChart({.rows = 5,
                                .columns = 12,
                                .patchWidthMm = 12,
                                .patchHeightMm = 9,
                                .markShape = MarkShape::Rectangle});
         },
         {.skew = 0.003, .shift = {0.8, -0.4}, .feedScale = 0.996}},
        {"24 mm rectangles",
         [] {
             return PrintChart({.rows = 3,
                                .columns = 7,
                                .patchWidthMm = 24,
                                .patchHeightMm = 24,
                                .markShape = MarkShape::Rectangle});
         },
         {.skew = 0.002, .shift = {0.3, 0.3}}},
        {"5 mm ramps from paper",
         RampsFromPaper,
         {.skew = -0.004, .shift = {-0.6, 0.5}, .feedScale = 1.004},
         {},
         1,
         kWholePatchesOff},
    };
    return charts;
}

enum class When { BeforePreScan, AfterPreScan, AfterFirstPair };
constexpr When kWhens[] = {When::BeforePreScan, When::AfterPreScan, When::AfterFirstPair};
constexpr const char* kWhenNames[] = {"before the pre-scan", "after the pre-scan", "after the first pair"};

struct Case {
    const TestChart* chart = nullptr;
    const SlipKind* kind = nullptr;
    double amount = 0;
    When when = When::BeforePreScan;
    bool endless = false;
    Point spectrometerOffsetMm = Model{}.spectrometerOffsetMm;
};

std::ostream& operator<<(std::ostream& out, const Case& test)
{
    const auto amount = [&](const char* unit) { return " " + OptionText("", test.amount).value + unit; };
    std::string slip;
    switch (test.kind->unit) {
    case Unit::Mm:
        slip = amount(" mm");
        break;
    case Unit::Rows:
    case Unit::FewerRows:
        slip = amount(" rows");
        break;
    case Unit::WholePatches:
        slip = amount(" patches");
        break;
    case Unit::Count:
    case Unit::Columns:
    case Unit::Value:
        slip = amount("");
        break;
    case Unit::Scale:
        slip = amount(" times");
        break;
    case Unit::OtherShape:
        break;
    }
    return out << test.chart->name << ", " << test.kind->name << slip << ", set "
               << kWhenNames[static_cast<int>(test.when)] << (test.endless ? ", endless mode" : "")
               << ", spectrometer offset {" << test.spectrometerOffsetMm.x << ", "
               << test.spectrometerOffsetMm.y << "}";
}

double ValueOf(const Definition& definition, const std::string& name)
{
    const auto option =
        std::ranges::find_if(definition, [&](const OptionText& each) { return each.name == name; });
    return option == definition.end() ? std::numeric_limits<double>::quiet_NaN() : std::stod(option->value);
}

// The options that the slip changes, with their slipped values.
Definition Slipped(const Case& test, const PrintedChart& chart)
{
    const Definition& right = chart.definition;
    const ChartLayout& layout = chart.layout;
    const SlipKind& kind = *test.kind;
    Definition changes;
    switch (kind.unit) {
    case Unit::Mm:
    case Unit::Rows:
    case Unit::Scale:
        for (const std::string& name : kind.options) {
            const double value = ValueOf(right, name);
            changes.emplace_back(name, kind.unit == Unit::Scale ? value * test.amount
                                       : kind.unit == Unit::Mm  ? value + test.amount
                                                                : value + test.amount * layout.patchHeightMm);
        }
        break;
    case Unit::Count:
        changes.emplace_back(kind.options.front(), ValueOf(right, kind.options.front()) + test.amount);
        break;
    case Unit::Value:
        changes.emplace_back(kind.options.front(), test.amount);
        break;
    case Unit::FewerRows:
        changes.emplace_back("NumberOfRows", layout.rows - 1);
        changes.emplace_back("DistToFirstLineY",
                             layout.BarToFirstRowMm() + test.amount * layout.patchHeightMm);
        break;
    case Unit::WholePatches:
        changes.emplace_back("DistToFirstField",
                             layout.MarkToFirstPatchMm() + test.amount * layout.patchWidthMm);
        changes.emplace_back("NumberOfColumns", layout.columns - test.amount);
        break;
    case Unit::Columns:
        changes.emplace_back("NumberOfColumns", layout.columns + test.amount);
        changes.emplace_back("MarkerDistance", layout.MarkDistanceMm() + test.amount * layout.patchWidthMm);
        break;
    case Unit::OtherShape:
        changes.emplace_back("24043", static_cast<double>(layout.markShape == MarkShape::Rhombus
                                                              ? MarkShape::Rectangle
                                                              : MarkShape::Rhombus));
        break;
    }
    return changes;
}

double Defined(const std::string& name, const PrintedChart& chart, const Definition& changes)
{
    const double changed = ValueOf(changes, name);
    return std::isnan(changed) ? ValueOf(chart.definition, name) : changed;
}

// Whether the way to row 0 as defined leads to a later row, within what the feed is allowed.
bool LeadsToALaterRow(const Case& test, const PrintedChart& chart, const Definition& changes)
{
    const ChartLayout& layout = chart.layout;
    const double defined = Defined("DistToFirstLineY", chart, changes);
    for (int row = 1; row < layout.rows; ++row) {
        const double fed =
            (layout.BarToFirstRowMm() + row * layout.patchHeightMm) * test.chart->placement.feedScale;
        if (std::abs(fed / defined - 1) <= kFeedAllowance + kWayMeasured)
            return true;
    }
    return false;
}

// How far a slip that reads may lie off the print.
struct Bound {
    std::optional<double> deltaE;  // none where the README's list gives no figure
    bool unnoticed = false;        // the list says that the slip may go unnoticed
    ColumnsBeyond beyond = ColumnsBeyond::AreWrong;
};

Bound BoundFor(const Case& test, const PrintedChart& chart, const Definition& changes)
{
    if (!std::isnan(ValueOf(changes, "DistToFirstLineY")) && LeadsToALaterRow(test, chart, changes))
        return {std::nullopt, true};
    if (test.kind->told == Told::Always)
        return {kLargestDeltaE};
    const ChartLayout& layout = chart.layout;
    if (test.kind->told == Told::PaperFirst) {
        if (test.amount <= test.chart->paperFirstPatches)
            return {kPaperFirstPatchesDeltaE + kStatedRounding, true};
        return {kLargestDeltaE};
    }
    if (test.kind->told == Told::ColumnsAdded) {
        const double added = Defined("NumberOfColumns", chart, changes) - layout.columns;
        if (added > 0 &&
            added * layout.patchWidthMm + kLastPatchToMarkMm <= layout.markToPatchesMm + kRoundingMm)
            return {kLargestDeltaE, true, ColumnsBeyond::AreThePapers};
        return {kLargestDeltaE};
    }
    // The patches are placed by the marks' distance as found over that defined.
    const double scale = layout.MarkDistanceMm() / Defined("MarkerDistance", chart, changes);
    const auto moveOf = [&](int column) {
        const double placed =
            (Defined("DistToFirstField", chart, changes) + column * Defined("PatchSizeX", chart, changes)) *
            scale;
        return std::abs(placed - (layout.MarkToFirstPatchMm() + column * layout.patchWidthMm));
    };
    const double move = std::max(moveOf(0), moveOf(layout.columns - 1));
    if (move > kUnnoticedMoveMm + kRoundingMm)
        return {kLargestDeltaE};
    for (const auto& [moveMm, worstDeltaE] : test.chart->statedMoves) {
        if (move <= moveMm + kRoundingMm)
            return {worstDeltaE + kStatedRounding, true};
    }
    return {std::nullopt, true};
}

// Each block draws its instruments from its own seed, so that a case is the same whichever blocks a process
// runs.
std::vector<Case> CasesOf(const TestChart& chart, When when, bool endless, int block)
{
    Dice dice(kSeed + static_cast<std::uint32_t>(block));
    std::vector<Case> cases;
    for (const SlipKind& kind : chart.kinds.empty() ? std::span<const SlipKind>(kSlipKinds) : chart.kinds) {
        for (const double amount : kind.amounts)
            cases.push_back({&chart, &kind, amount, when, endless, DrawSpectrometerOffset(dice)});
    }
    return cases;
}

// Stops at the first error.
std::int32_t SetAll(const Definition& definition)
{
    std::int32_t code = VORA_OK;
    for (const OptionText& option : definition)
        code = code != VORA_OK ? code : VORA_SetOption(option.name.c_str(), option.value.c_str());
    return code;
}

// Everything from the definition on, the slip set at its moment; stops at the first error.
std::int32_t Measure(Instrument& instrument, const Case& test, const PrintedChart& chart,
                     const Definition& changes)
{
    std::int32_t code = VORA_SetOption("EndlessMeasurement", test.endless ? "1" : "0");
    Definition definition = chart.definition;
    if (test.when == When::BeforePreScan)
        definition.insert(definition.end(), changes.begin(), changes.end());
    if (code == VORA_OK)
        code = DefineAndFeed(instrument, definition, chart.sheet, test.chart->placement);
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    if (code == VORA_OK && test.when == When::AfterFirstPair)
        code = VORA_TriggerMeasurement(0);
    if (code == VORA_OK && test.when != When::BeforePreScan)
        code = SetAll(changes);
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

// The options that the slip changed, as the print has them; the demo chart's definition leaves the marks'
// shape to its default.
Definition Restored(const Definition& changes, const PrintedChart& chart)
{
    Definition restored;
    for (const OptionText& change : changes) {
        const double value = ValueOf(chart.definition, change.name);
        restored.emplace_back(change.name,
                              std::isnan(value) ? static_cast<double>(chart.layout.markShape) : value);
    }
    return restored;
}

// A sheet kept in endless mode is measured again with the right definition, as an application does once it
// has mended the definition; outside it, the sheet has been given back, or the next wait gives it back.
std::string SheetAfterwards(const Library& library, const PrintedChart& chart, const Case& test,
                            const Definition& changes)
{
    if (!test.endless) {
        const std::int32_t code = VORA_IsChartInserted();
        if (code != VORA_NO_CHART || library->GetState().sheetPresent)
            return "the next wait answered " + std::to_string(code) + " with the sheet still in";
        return "";
    }
    // A chart that a refused change has left in mid-chart is given up first, as the wait does.
    const Definition restored = Restored(changes, chart);
    std::int32_t code = SetAll(restored);
    if (code != VORA_OK && VORA_IsChartInserted() == VORA_OK)
        code = SetAll(restored);
    if (code == VORA_OK)
        code = VORA_IsChartInserted();
    if (code == VORA_NO_CHART)
        return "the sheet is lost: the wait with the right definition answered VORA_NO_CHART";
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    if (code == VORA_OK)
        code = VORA_TriggerMeasurement(1);
    if (code != VORA_OK) {
        std::ostringstream text;
        text << "with the right definition again: returned " << code << ", last error " << LastError();
        return text.str();
    }
    // As closely as any chart that is defined right.
    const WhatReads again = CompareWhatReads(chart, TrueSpectrum);
    if (again.rows != chart.layout.rows || again.beyondPrint)
        return "with the right definition again: " + std::to_string(again.rows) + " rows";
    const testing::AssertionResult asPrinted = MatchesPrint(chart);
    return asPrinted ? "" : std::string("with the right definition again: ") + asPrinted.message();
}

struct DefinitionTally : Tally {
    int readRight = 0;  // within the sweep's own bound
    int unnoticed =
        0;  // read where the README's list says that the slip may go unnoticed, and within its figure
    int wrong = 0;
    double worstDeltaE = 0;  // of those read right
    std::string worstCase;
    double worstUnnoticedDeltaE = 0;

    void Add(const DefinitionTally& other)
    {
        Tally::Add(other);
        readRight += other.readRight;
        unnoticed += other.unnoticed;
        wrong += other.wrong;
        if (other.worstDeltaE > worstDeltaE) {
            worstDeltaE = other.worstDeltaE;
            worstCase = other.worstCase;
        }
        worstUnnoticedDeltaE = std::max(worstUnnoticedDeltaE, other.worstUnnoticedDeltaE);
    }
};

std::ostream& operator<<(std::ostream& stream, const DefinitionTally& tally)
{
    return stream << "definition sweep: " << Counts(tally, "cases") << "; " << tally.readRight
                  << " read right, worst dE2000 " << tally.worstDeltaE << " (" << tally.worstCase << "); "
                  << tally.unnoticed << " read where the README says that the slip may go unnoticed, worst "
                  << tally.worstUnnoticedDeltaE << "; " << tally.wrong << " wrong";
}

const testing::Environment* const kSummary =
    testing::AddGlobalTestEnvironment(new SweepSummary<DefinitionTally>);

struct Block {
    const TestChart* chart;
    When when;
    bool endless;
    int index;
};

std::vector<Block> Blocks()
{
    std::vector<Block> blocks;
    for (const TestChart& chart : Charts()) {
        for (const When when : kWhens) {
            for (const bool endless : {false, true})
                blocks.push_back({&chart, when, endless, static_cast<int>(blocks.size())});
        }
    }
    return blocks;
}

class DefinitionSweep : public testing::TestWithParam<Block> {};

void PrintTo(const Block& block, std::ostream* stream)
{
    *stream << block.chart->name << ", " << kWhenNames[static_cast<int>(block.when)]
            << (block.endless ? ", endless" : "");
}

// Measures one case and counts it; a case read wrong, or whose sheet is not kept as it should be, fails the
// test.
void Check(const Case& test, DefinitionTally& tally)
{
    const PrintedChart chart = test.chart->print();
    const Definition changes = Slipped(test, chart);
    const Bound bound = BoundFor(test, chart, changes);
    const Library library(Model{.spectrometerOffsetMm = test.spectrometerOffsetMm});
    const std::int32_t code = Measure(*library, test, chart, changes);
    ++tally.measured;
    std::ostringstream wrong;
    if (code == VORA_OK) {
        ++tally.read;
        const WhatReads what = CompareWhatReads(chart, TrueSpectrum, bound.beyond);
        if (bound.deltaE && (what.beyondPrint || what.worstDeltaE > *bound.deltaE)) {
            wrong << "read wrong: " << what.rows << " rows" << (what.beyondPrint ? ", beyond the print" : "")
                  << ", worst dE2000 " << what.worstDeltaE << " (held to " << *bound.deltaE << ")";
        } else if (bound.unnoticed) {
            ++tally.unnoticed;
            tally.worstUnnoticedDeltaE = std::max(tally.worstUnnoticedDeltaE, what.worstDeltaE);
        } else {
            ++tally.readRight;
            if (what.worstDeltaE > tally.worstDeltaE) {
                std::ostringstream name;
                name << test;
                tally.worstDeltaE = what.worstDeltaE;
                tally.worstCase = name.str();
            }
        }
    } else {
        const Failure error = LastError();
        ++tally.refusals[{code, error.code}];
        if (error.code <= 0)
            wrong << "refused without a code: returned " << code << ", last error " << error;
    }
    const std::string sheet = SheetAfterwards(library, chart, test, changes);
    if (!sheet.empty())
        wrong << (wrong.tellp() > 0 ? "; " : "") << sheet;
    if (wrong.tellp() > 0) {
        ++tally.wrong;
        ADD_FAILURE() << test << ": " << wrong.str();
    }
}

TEST_P(DefinitionSweep, RefusesASlipOrReadsAsPrintedAndKeepsTheSheet)
{
    DefinitionTally tally;
    for (const Case& test : CasesOf(*GetParam().chart, GetParam().when, GetParam().endless, GetParam().index))
        Check(test, tally);
    std::cout << tally << "\n";
    SweepSummary<DefinitionTally>::Add(tally);
}

const SlipKind& KindNamed(const std::string& name)
{
    return *std::ranges::find_if(kSlipKinds, [&](const SlipKind& kind) { return kind.name == name; });
}

// A slip refused after the first pair leaves the sheet where the pair ended. Spots aside as these leave a row
// of 5 mm patches under the line sensor there, where it cannot tell the sheet from the backing; the sheet is
// in all the same, and is given back, or in endless mode kept.
TEST(DefinitionSlipAfterTheFirstPair, KeepsTheSheetThatARowHidesFromTheLineSensor)
{
    const TestChart& fiveMm = Charts()[1];
    const Case cases[] = {
        {&fiveMm, &KindNamed("distance to the bar"), 2, When::AfterFirstPair, false, {13.57, -0.14}},
        {&fiveMm, &KindNamed("patch width"), 0.04, When::AfterFirstPair, true, {13.06, -0.12}},
        {&fiveMm,
         &KindNamed("patch width, first patch and marks"),
         1.003,
         When::AfterFirstPair,
         true,
         {12.22, -0.15}},
    };
    DefinitionTally tally;
    for (const Case& test : cases)
        Check(test, tally);
    EXPECT_EQ(tally.read, 0) << "the slips are refused";
}

INSTANTIATE_TEST_SUITE_P(, DefinitionSweep, testing::ValuesIn(Blocks()));

}  // namespace
