// Charts drawn at random from everything that docs/charts.md and the README promise to read: chart types,
// sizes, mark shapes and distances, papers, what the patches hold, instruments with any spectrometer offset
// that a calibration allows, skew, feed scale and shift. A chart may be refused, rarely; a chart that is read
// must give every patch as it was printed.
#include "end_to_end/Envelope.h"
#include "end_to_end/Sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::uint32_t kSeed = 13;
constexpr int kBlocks = 16;  // one process each
constexpr int kChartsPerBlock = 300;

// Limits of the instrument's reach, in its own coordinates: the sheet turns about its top left corner, so its
// shift and the drift of its skewed rows count in. docs/charts.md states them for the usual spectrometer
// offset, and derives them from where the scans begin and end: the sheet's left edge lies 9 mm and the offset
// right of the head's home.
const double kUsualOffsetXMm = Model{}.spectrometerOffsetMm.x;
// - A right mark's centre lies at most this far right of the sheet's left edge: the forward scan ends 5.8 mm
//   beyond it. Each millimetre of offset beyond the usual takes a millimetre off.
constexpr double kNarrowReachMm = 219.8;
constexpr double kWideReachMm = 322.6;
// - A left mark's centre lies at most this far left of the sheet's left edge: a scan starts or ends 9 mm and
//   the offset to the left of that edge, and the search needs about 5.6 mm of it beyond the centre. Each
//   millimetre of offset below the usual takes a millimetre off; a larger one adds nothing.
constexpr double kLeftReachMm = 15.0;
// - The sheet's leading edge lies at most this far down where the instrument looks for paper with its line
//   sensor, as docs/charts.md states: the sensor's middle lies on the edge of a sheet fed in fully, and paper
//   must reach its second diode. It looks in the sheet's middle as the head sees it, or, a self-describing
//   chart, as if the sheet were this wide; and it moves a place on either of these stretches of its travel,
//   or on that of the bar's search below, to the stretch's start.
constexpr double kLeadingEdgeDropMm = 8.0;
constexpr double kUnknownChartMm = 50.0;
constexpr std::pair<double, double> kPaperSearchAside[] = {{40.0, 60.0}, {90.0, 110.0}};
// - The bar ends within this of the line where the instrument looks for it (types 0 and 40), as
//   docs/charts.md states. That line lies in the sheet's middle as the head sees it, and a wide instrument
//   moves a line between 118.7 and 138.7 mm of its travel to 118.7 mm.
constexpr double kBarReachMm = 95.0;
constexpr double kHomeToSheetEdgeMm = 9.0;
constexpr double kWideBarSearchFromMm = 118.7;
constexpr double kWideBarSearchToMm = 138.7;
// - Every row lies within this of the leading edge, as docs/charts.md states, as it lies in the instrument: a
//   feed 2 % long carries it to where the motor's count ends.
constexpr double kFeedReachMm = 870.0;

// What the documents promise.
constexpr int kMostRows = 30;
constexpr double kCodedPatchStepMm = 0.25;  // a self-describing chart's barcode gives the size in these steps
constexpr double kSmallestCodedPatchMm = 6.0;
// A sheet is at most this wide.
constexpr double kNarrowChartMm = 230.0;
constexpr double kWideChartMm = 330.0;
// A self-describing chart has its marks fixed 7.5 mm from the patches, which leaves this for them.
constexpr double kNarrowPatchesMm = 198.0;
constexpr double kWidePatchesMm = 298.0;
constexpr double kLargestShiftMm = 3.0;
constexpr int kLongestBarcodeText = 8;
constexpr int kLongestSelfDescribingText = 6;  // after the eight digits of the grid
constexpr std::string_view kBarcodeCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ";

// What real charts hold besides: marks further from the patches, as far as real charts put them; charts of
// many rows, which are slow, so only patches low enough for 60 rows to fit.
constexpr double kFarthestMarkToPatchesMm = 20.0;
constexpr double kMarkStepMm = 0.1;
constexpr int kLeastManyRows = 30;
constexpr int kMostManyRows = 60;
constexpr double kManyRowsHighestPatchMm = 14.0;
// Rows as low as the documents allow, drawn this near their skew limit, as a share of it.
constexpr double kLowRowMm = 5.0;
constexpr double kNearTheSkewLimit = 0.9;
// Marks drawn at most this much further apart than the least, in these steps, where they are drawn as near as
// the documents allow.
constexpr double kShortMarkDistanceSpreadMm = 1.0;
constexpr double kMarkDistanceStepMm = 0.1;

// The geometry: as drawn over the whole envelope, or at one of its edges.
enum class Geometry { Envelope, ShortMarkDistance, LowRowsAtSkewLimit, ManyRows };
constexpr std::array<const char*, 4> kGeometryNames = {"envelope", "marks within 1 mm of the nearest",
                                                       "lowest rows at the skew limit", "30 to 60 rows"};

// Out of 20 charts, 2 have their marks as near as allowed, 3 low rows at the skew limit and 1 many rows.
Geometry DrawGeometry(Dice& dice)
{
    switch (dice.Below(20)) {
    case 13:
    case 14:
        return Geometry::ShortMarkDistance;
    case 15:
    case 16:
    case 17:
        return Geometry::LowRowsAtSkewLimit;
    case 18:
        return Geometry::ManyRows;
    default:
        return Geometry::Envelope;
    }
}

// What the patches hold. Real charts have patches whose edges are weak or few, which the random colours of a
// test chart seldom give.
enum class Content { Random, Ramps, OneColourRows, PaperAtEnds, Shadows, PartlyBare };
constexpr std::array<const char*, 6> kContentNames = {
    "random colours",       "ramps from paper", "rows of one colour",
    "paper first and last", "shadows",          "last row partly bare"};
constexpr Content kContents[] = {Content::Random,  Content::Random,        Content::Ramps,
                                 Content::Ramps,   Content::OneColourRows, Content::PaperAtEnds,
                                 Content::Shadows, Content::PartlyBare};
// Neighbours in a ramp differ by this, in CIEDE2000.
constexpr double kLeastRampStep = 0.3;
constexpr double kLargestRampStep = 3.0;
// Near-black: every ink at least this much.
constexpr double kShadowLeastColour = 0.6;
constexpr double kShadowLeastBlack = 0.85;

// How the counts group the spectrometer offsets.
constexpr double kLowOffsetXMm = 10.9;
constexpr double kHighOffsetXMm = 12.8;
constexpr double kLargeOffsetYMm = 1.0;

struct Case {
    int index = 0;
    const char* paper = "";
    Geometry geometry = Geometry::Envelope;
    Content content = Content::Random;
    double rampStep = 0;  // CIEDE2000, of ramps
    ChartLayout layout;
    Placement placement;
    Model model;
    bool uvCycle = false;
};

void WriteCase(std::ostream& stream, const Case& chart)
{
    const ChartLayout& layout = chart.layout;
    const Placement& placement = chart.placement;
    const Model& model = chart.model;
    stream << "chart " << chart.index << " (" << kGeometryNames[static_cast<int>(chart.geometry)] << ", "
           << kContentNames[static_cast<int>(chart.content)];
    if (chart.content == Content::Ramps)
        stream << " in steps of dE2000 " << chart.rampStep;
    stream << "): {.kind = ChartKind(" << static_cast<int>(layout.kind) << ")"
           << ", .rows = " << layout.rows << ", .columns = " << layout.columns
           << ", .patchWidthMm = " << layout.patchWidthMm << ", .patchHeightMm = " << layout.patchHeightMm
           << ", .markShape = MarkShape(" << static_cast<int>(layout.markShape)
           << "), .markToPatchesMm = " << layout.markToPatchesMm << ", .barcodeText = \""
           << layout.barcodeText << "\", .paper = " << chart.paper << "(), .seed = " << layout.seed
           << "}, {.skew = " << placement.skew << ", .shift = {" << placement.shift.x << ", "
           << placement.shift.y << "}, .feedScale = " << placement.feedScale << "}, {.firmware = Firmware("
           << static_cast<int>(model.firmware) << "), .options = 0x" << std::hex << model.options << std::dec
           << ", .spectrometerOffsetMm = {" << model.spectrometerOffsetMm.x << ", "
           << model.spectrometerOffsetMm.y << "}, .noise = " << model.noise << ", .seed = " << model.seed
           << "}, UV cycle " << chart.uvCycle;
}

// With every digit, so that the line gives the chart again.
std::ostream& operator<<(std::ostream& stream, const Case& chart)
{
    const auto precision = stream.precision(std::numeric_limits<double>::max_digits10);
    WriteCase(stream, chart);
    stream.precision(precision);
    return stream;
}

// Where the printer puts the left mark, which is the same on every chart.
double EdgeToMarkMm()
{
    static const double edgeToMark = PrintChart({}).firstMark.x;
    return edgeToMark;
}

// Where a point of the sheet lies in the instrument, from the sheet's nominal top left corner.
Point InInstrument(Point onSheet, const Placement& placement)
{
    const double length = std::hypot(1.0, placement.skew);
    return {(onSheet.x - onSheet.y * placement.skew) / length + placement.shift.x,
            (onSheet.y + onSheet.x * placement.skew) / length + placement.shift.y};
}

double FirstRowY(const ChartLayout& layout)
{
    return layout.barTopMm + layout.barHeightMm / 2 + layout.BarToFirstRowMm();
}

double LastRowY(const ChartLayout& layout)
{
    return FirstRowY(layout) + (layout.rows - 1) * layout.patchHeightMm;
}

double RightMarkReachMm(const ChartLayout& layout, const Placement& placement)
{
    const double x = EdgeToMarkMm() + layout.MarkDistanceMm();
    return std::max(InInstrument({x, FirstRowY(layout)}, placement).x,
                    InInstrument({x, LastRowY(layout)}, placement).x);
}

double RightReachMm(const Model& model)
{
    return (model.Has(Option::kWide) ? kWideReachMm : kNarrowReachMm) -
           (model.spectrometerOffsetMm.x - kUsualOffsetXMm);
}

double LeftReachMm(const Model& model)
{
    return kLeftReachMm - std::max(0.0, kUsualOffsetXMm - model.spectrometerOffsetMm.x);
}

// Whether the last row lies within the feed's reach at both its ends.
bool IsWithinFeed(const ChartLayout& layout, const Placement& placement)
{
    const double y = LastRowY(layout);
    const double right = EdgeToMarkMm() + layout.MarkDistanceMm();
    return std::max(InInstrument({EdgeToMarkMm(), y}, placement).y, InInstrument({right, y}, placement).y) <=
           kFeedReachMm;
}

// The longest distance from where the bar is looked for to either of its ends, along the bar.
double BarEndDistanceMm(const Case& test, const PrintedChart& chart)
{
    const double edge = kHomeToSheetEdgeMm + test.model.spectrometerOffsetMm.x;
    double search = edge + chart.sheet.Width() / 2;
    if (test.model.Has(Option::kWide) && search > kWideBarSearchFromMm && search < kWideBarSearchToMm)
        search = kWideBarSearchFromMm;
    const double onSheet = search - edge - test.placement.shift.x;
    return std::max(onSheet - chart.bar.Left(), chart.bar.Right() - onSheet);
}

// How far down the sheet's leading edge lies where the line sensor looks for paper.
double LeadingEdgeDropMm(const Case& test, const PrintedChart& chart)
{
    const double edge = kHomeToSheetEdgeMm + test.model.spectrometerOffsetMm.x;
    const bool coded = test.layout.kind == ChartKind::SelfDescribing;
    double search = edge + (coded ? kUnknownChartMm : chart.sheet.Width()) / 2;
    if (test.model.Has(Option::kWide) && search > kWideBarSearchFromMm && search < kWideBarSearchToMm)
        search = kWideBarSearchFromMm;
    for (const auto& [from, to] : kPaperSearchAside)
        search = search > from && search < to ? from : search;
    const Placement& placement = test.placement;
    return placement.shift.y + placement.skew * (search - edge - placement.shift.x);
}

// The rest of the envelope, which the printed sheet shows: its left marks, its leading edge, its bar and its
// width.
bool IsWithinReach(const Case& test, const PrintedChart& chart)
{
    const Placement& placement = test.placement;
    const int last = test.layout.rows - 1;
    const Point left = InInstrument(chart.Mark(placement.skew > 0 ? last : 0, Side::Left), placement);
    if (left.x < -LeftReachMm(test.model) || LeadingEdgeDropMm(test, chart) > kLeadingEdgeDropMm)
        return false;
    if (test.layout.kind == ChartKind::SelfDescribing)
        return true;
    const bool wide = test.model.Has(Option::kWide);
    return BarEndDistanceMm(test, chart) <= kBarReachMm &&
           chart.sheet.Width() <= (wide ? kWideChartMm : kNarrowChartMm);
}

// The largest skew times the feed that keeps a chart clear of its limit by as much as the marks' slope may be
// off. The bar's slope is off by less: 0.03 mm over a bar at least 30 mm long, and never shorter than the
// marks' distance less 16 mm.
double SkewLimitOf(const ChartLayout& layout)
{
    const double limit = layout.patchWidthMm <= kNarrowPatchMm ? kNarrowPatchSkewLimit : kSkewLimit;
    const double slopeError =
        layout.markShape == MarkShape::Rectangle ? kRectangleSlopeErrorMm : kRhombusSlopeErrorMm;
    return limit - std::max(kSkewUncertainty, slopeError / layout.MarkDistanceMm());
}

std::string BarcodeText(Dice& dice, int longest, int shortest)
{
    std::string text(shortest + dice.Below(longest - shortest + 1), ' ');
    for (char& character : text)
        character = kBarcodeCharacters[dice.Below(kBarcodeCharacters.size())];
    // A blank at either end could not be told from the one that fills the last symbol.
    if (!text.empty())
        text.front() = text.back() = 'X';
    return text;
}

// From `least` to `most` in steps.
double DrawStep(Dice& dice, double least, double most, double step)
{
    return least + step * dice.Below(static_cast<int>(std::floor((most - least) / step + 1e-9)) + 1);
}

// Draws again whenever not even two columns fit.
Case Draw(Dice& dice, int index)
{
    for (;;) {
        Case chart;
        chart.index = index;
        ChartLayout& layout = chart.layout;
        Placement& placement = chart.placement;
        Model& model = chart.model;

        chart.geometry = DrawGeometry(dice);
        const Geometry geometry = chart.geometry;
        // The marks of a self-describing chart lie 7.5 mm from patches at least 6 mm wide and high.
        const ChartKind kinds[] = {ChartKind::Plain, ChartKind::WithBarcode, ChartKind::SelfDescribing};
        const ChartKind definedKinds[] = {ChartKind::Plain, ChartKind::WithBarcode};
        const bool anyKind = geometry == Geometry::Envelope || geometry == Geometry::ManyRows;
        layout.kind = anyKind ? dice.Of(kinds) : dice.Of(definedKinds);
        model = DrawModel(dice, index);
        model.spectrometerOffsetMm = DrawSpectrometerOffset(dice);
        const bool wide = model.Has(Option::kWide);
        chart.uvCycle = model.Has(Option::kUvLamp) && dice.Below(2) == 1;

        const Paper& paper = dice.Of(kPapers);
        chart.paper = paper.name;
        layout.paper = paper.ink();
        layout.markShape = dice.Below(2) ? MarkShape::Rectangle : MarkShape::Rhombus;
        chart.content = dice.Of(kContents);
        chart.rampStep = dice.Between(kLeastRampStep, kLargestRampStep);
        const bool coded = layout.kind == ChartKind::SelfDescribing;
        const bool rectangles = layout.markShape == MarkShape::Rectangle;
        const double smallest = rectangles ? kSmallestPatchWithRectanglesMm : kSmallestPatchMm;
        const auto patch = [&](double highest) {
            if (!coded)
                return DrawStep(dice, smallest, highest, kPatchStepMm);
            return DrawStep(dice, kSmallestCodedPatchMm, highest, kCodedPatchStepMm);
        };
        // Two columns as narrow as allowed, with the marks 7.5 mm from them, may lie further apart than the
        // least.
        const double shortestMarkDistance =
            std::max(rectangles ? kShortestRectangleDistanceMm : kShortestMarkDistanceMm,
                     2 * (smallest + kMarkToPatchesMm));
        if (geometry == Geometry::ShortMarkDistance) {
            // Two columns, as wide as leave the marks at least 7.5 mm from them.
            const double markDistance =
                DrawStep(dice, shortestMarkDistance, shortestMarkDistance + kShortMarkDistanceSpreadMm,
                         kMarkDistanceStepMm);
            layout.patchWidthMm = patch((markDistance - 2 * kMarkToPatchesMm) / 2);
            layout.markToPatchesMm = (markDistance - 2 * layout.patchWidthMm) / 2;
        } else {
            // Low rows as often of patches narrow enough for the lower skew limit as of any others.
            const bool narrow = geometry == Geometry::LowRowsAtSkewLimit && dice.Below(2) == 1;
            layout.patchWidthMm = patch(narrow ? kNarrowPatchMm : kLargestPatchMm);
            layout.markToPatchesMm =
                coded ? kMarkToPatchesMm
                      : DrawStep(dice, kMarkToPatchesMm, kFarthestMarkToPatchesMm, kMarkStepMm);
        }
        layout.patchHeightMm = geometry == Geometry::LowRowsAtSkewLimit ? std::max(kLowRowMm, smallest)
                               : geometry == Geometry::ManyRows         ? patch(kManyRowsHighestPatchMm)
                                                                        : patch(kLargestPatchMm);
        // Most charts are short, so that the sweep stays quick.
        const double rowsFraction = dice.Fraction();
        layout.rows = geometry == Geometry::ManyRows
                          ? kLeastManyRows + dice.Below(kMostManyRows - kLeastManyRows + 1)
                          : 1 + static_cast<int>(kMostRows * rowsFraction * rowsFraction);
        if (layout.kind == ChartKind::WithBarcode)
            layout.barcodeText = BarcodeText(dice, kLongestBarcodeText, 1);
        if (coded)
            layout.barcodeText = BarcodeText(dice, kLongestSelfDescribingText, 0);
        layout.seed = static_cast<std::uint32_t>(index) + 1;

        // Half-open ranges, so that no chart lies beyond a limit. The skew is measured in motor millimetres,
        // and drawn as a share of its limit, which depends on the columns.
        placement.feedScale = dice.Between(1 - kFeedScaleSpread, 1 + kFeedScaleSpread);
        const double skewShare = geometry == Geometry::LowRowsAtSkewLimit
                                     ? (dice.Below(2) ? 1 : -1) * dice.Between(kNearTheSkewLimit, 1)
                                     : dice.Between(-1, 1);
        const auto setSkew = [&] { placement.skew = skewShare * SkewLimitOf(layout) / placement.feedScale; };
        placement.shift = {dice.Between(-kLargestShiftMm, kLargestShiftMm),
                           dice.Between(-kLargestShiftMm, kLargestShiftMm)};

        // As many columns as fit, and as few as keep the marks apart.
        const double reach = RightReachMm(model);
        const int fewest =
            geometry == Geometry::ShortMarkDistance
                ? 2
                : FewestColumns(layout.patchWidthMm, layout.markToPatchesMm, shortestMarkDistance);
        int most = fewest - 1;
        for (layout.columns = fewest;; ++layout.columns) {
            setSkew();
            const bool definable =
                coded ? layout.columns * layout.patchWidthMm <= (wide ? kWidePatchesMm : kNarrowPatchesMm)
                      : layout.MarkDistanceMm() <= (wide ? kWideMarkDistanceMm : kNarrowMarkDistanceMm);
            if (!definable || RightMarkReachMm(layout, placement) > reach)
                break;
            most = layout.columns;
            if (geometry == Geometry::ShortMarkDistance)
                break;
        }
        if (most < fewest)
            continue;
        for (layout.columns = fewest + dice.Below(most - fewest + 1); layout.columns >= fewest;
             --layout.columns) {
            setSkew();
            while (layout.rows > 1 && !IsWithinFeed(layout, placement))
                --layout.rows;
            if (IsWithinReach(chart, PrintChart(layout)))
                return chart;
        }
    }
}

// The colours of a ramp from paper along one direction of the inks, whose neighbours differ by `step`.
std::vector<double> RampAmounts(const Ink& paper, const Cmyk& direction, double step, int count)
{
    const auto colour = [&](double amount) {
        return TrueSpectrum(Overprint(paper, {direction.cyan * amount, direction.magenta * amount,
                                              direction.yellow * amount, direction.black * amount}));
    };
    constexpr int kHalvings = 30;
    std::vector<double> amounts = {0.0};
    while (static_cast<int>(amounts.size()) < count) {
        const Bands last = colour(amounts.back());
        double low = amounts.back();
        double high = 1.0;
        if (DeltaE(last, colour(high)) > step) {
            for (int halving = 0; halving < kHalvings; ++halving) {
                const double middle = (low + high) / 2;
                (DeltaE(last, colour(middle)) < step ? low : high) = middle;
            }
        }
        amounts.push_back(high);
    }
    return amounts;
}

// What the case's patches hold, row by row.
std::vector<Cmyk> Colours(const Case& test)
{
    const ChartLayout& layout = test.layout;
    const int columns = layout.columns;
    std::vector<Cmyk> colours = ShuffledColours(static_cast<std::size_t>(layout.rows) * columns, layout.seed);
    Dice dice(layout.seed);
    const Cmyk paper{};
    switch (test.content) {
    case Content::Random:
        break;
    case Content::Ramps: {
        // One row for each ink, and one for gray balance.
        const Cmyk directions[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0.8, 0.8, 0}};
        for (int row = 0; row < layout.rows && row < static_cast<int>(std::size(directions)); ++row) {
            const Cmyk& direction = directions[row];
            const std::vector<double> amounts = RampAmounts(layout.paper, direction, test.rampStep, columns);
            for (int repeat = row; repeat < layout.rows; repeat += static_cast<int>(std::size(directions))) {
                for (int column = 0; column < columns; ++column) {
                    const double amount = amounts[column];
                    colours[repeat * columns + column] = {direction.cyan * amount, direction.magenta * amount,
                                                          direction.yellow * amount,
                                                          direction.black * amount};
                }
            }
        }
        break;
    }
    case Content::OneColourRows:
        for (int row = 0; row < layout.rows; ++row) {
            const Cmyk colour{dice.Fraction(), dice.Fraction(), dice.Fraction(), dice.Fraction() / 2};
            std::fill_n(colours.begin() + row * columns, columns, colour);
        }
        break;
    case Content::PaperAtEnds:
        for (int row = 0; row < layout.rows; ++row)
            colours[row * columns] = colours[row * columns + columns - 1] = paper;
        break;
    case Content::Shadows:
        for (Cmyk& colour : colours) {
            colour = {dice.Between(kShadowLeastColour, 1), dice.Between(kShadowLeastColour, 1),
                      dice.Between(kShadowLeastColour, 1), dice.Between(kShadowLeastBlack, 1)};
        }
        break;
    case Content::PartlyBare: {
        const int printed = 1 + dice.Below(2);
        std::fill(colours.end() - columns + printed, colours.end(), paper);
        break;
    }
    }
    return colours;
}

ChartLayout WithContent(const Case& test)
{
    ChartLayout layout = test.layout;
    if (test.content != Content::Random) {
        layout.colourAt = [colours = Colours(test), columns = layout.columns](int row, int column) {
            return colours[row * columns + column];
        };
    }
    return layout;
}

// Everything from the definition on, as an application does it; stops at the first error.
std::int32_t Measure(Instrument& instrument, const Case& test, const PrintedChart& chart)
{
    std::int32_t code = VORA_SetOption("MeasurementFlow", test.uvCycle ? "1" : "0");
    if (code == VORA_OK)
        code = DefineAndFeed(instrument, chart.definition, chart.sheet, test.placement);
    if (code == VORA_OK)
        code = VORA_TriggerPreScan();
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

// The counts of a class of charts, and how far the charts that read were off their print.
struct ClassTally : Tally {
    int offPrint = 0;  // read, but not as printed
    double sumOfMeans = 0;
    double worstDeltaE = 0;

    void Add(const ClassTally& other)
    {
        Tally::Add(other);
        offPrint += other.offPrint;
        sumOfMeans += other.sumOfMeans;
        worstDeltaE = std::max(worstDeltaE, other.worstDeltaE);
    }
};

// The classes that the counts group the charts by: what they hold, their marks, the instrument's offset
// across and along the feed, and the geometry.
constexpr std::array<const char*, 5> kGroupings = {"content", "marks", "offset x", "offset y", "geometry"};

std::array<std::string, kGroupings.size()> ClassesOf(const Case& test)
{
    const Point offset = test.model.spectrometerOffsetMm;
    const bool usual =
        offset.x == Model{}.spectrometerOffsetMm.x && offset.y == Model{}.spectrometerOffsetMm.y;
    const std::string offsetX = usual                       ? "usual 11.84"
                                : offset.x < kLowOffsetXMm  ? "9 to 10.9"
                                : offset.x < kHighOffsetXMm ? "10.9 to 12.8"
                                                            : "12.8 to 16";
    const std::string offsetY = usual                                  ? "usual 0"
                                : std::abs(offset.y) < kLargeOffsetYMm ? "under 1"
                                                                       : "1 to 3";
    return {kContentNames[static_cast<int>(test.content)],
            test.layout.markShape == MarkShape::Rectangle ? "rectangles" : "rhombi", offsetX, offsetY,
            kGeometryNames[static_cast<int>(test.geometry)]};
}

struct EnvelopeTally : ClassTally {
    std::array<std::map<std::string, ClassTally>, kGroupings.size()> classes;

    void Add(const EnvelopeTally& other)
    {
        ClassTally::Add(other);
        for (std::size_t grouping = 0; grouping < classes.size(); ++grouping) {
            for (const auto& [name, tally] : other.classes[grouping])
                classes[grouping][name].Add(tally);
        }
    }
};

std::ostream& operator<<(std::ostream& stream, const ClassTally& tally)
{
    stream << Counts(tally, "charts");
    if (tally.offPrint > 0)
        stream << ", " << tally.offPrint << " NOT AS PRINTED";
    return stream << "; M2 dE2000 mean " << (tally.read ? tally.sumOfMeans / tally.read : 0.0) << ", worst "
                  << tally.worstDeltaE;
}

std::ostream& operator<<(std::ostream& stream, const EnvelopeTally& tally)
{
    stream << "envelope sweep: " << static_cast<const ClassTally&>(tally);
    for (std::size_t grouping = 0; grouping < kGroupings.size(); ++grouping) {
        stream << "\n  by " << kGroupings[grouping] << ":";
        for (const auto& [name, classTally] : tally.classes[grouping])
            stream << "\n    " << name << ": " << classTally;
    }
    return stream;
}

const testing::Environment* const kSummary =
    testing::AddGlobalTestEnvironment(new SweepSummary<EnvelopeTally>);

class EnvelopeSweep : public testing::TestWithParam<int> {};

TEST_P(EnvelopeSweep, ReadsNearlyEveryChartOfEachClassAndNeverAWrongOne)
{
    EnvelopeTally tally;
    for (const Case& test : DrawBlock(kSeed, GetParam(), kChartsPerBlock, Draw)) {
        SCOPED_TRACE(testing::Message() << test);
        const PrintedChart chart = PrintChart(WithContent(test));
        const Library library(test.model);
        const std::int32_t code = Measure(*library, test, chart);
        ClassTally outcome;
        if (outcome.Reads(test, code)) {
            const Truth truth = TruthFor(test.model);
            const testing::AssertionResult asPrinted = MatchesPrint(chart, truth);
            EXPECT_TRUE(asPrinted);
            if (test.uvCycle && test.model.Has(Option::kKwpaOff)) {
                EXPECT_TRUE(MatchesPrintWithUv(chart, test.model));
            }
            EXPECT_EQ(VORA_GetBarcodeText(), test.layout.barcodeText);
            const Deviation deviation = DeviationFromPrint(chart, "M2", truth);
            outcome.offPrint = asPrinted ? 0 : 1;
            outcome.sumOfMeans = deviation.meanDeltaE;
            outcome.worstDeltaE = deviation.worstDeltaE;
        }
        tally.ClassTally::Add(outcome);
        const auto classes = ClassesOf(test);
        for (std::size_t grouping = 0; grouping < classes.size(); ++grouping)
            tally.classes[grouping][classes[grouping]].Add(outcome);
    }
    std::cout << tally << "\n";
    SweepSummary<EnvelopeTally>::Add(tally);
    EXPECT_GE(tally.read, kShareThatMustRead * tally.measured);
    for (std::size_t grouping = 0; grouping < kGroupings.size(); ++grouping) {
        for (const auto& [name, classTally] : tally.classes[grouping]) {
            EXPECT_GE(classTally.read, kShareThatMustRead * classTally.measured)
                << kGroupings[grouping] << " " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, EnvelopeSweep, testing::Range(0, kBlocks));

}  // namespace
