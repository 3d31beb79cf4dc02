/*
 * Checks printed sheets by cutting them along straight lines. Cut returns runs, each with an ink
 * and the share of the line at which it ends, and the tests compare these with edges worked out by
 * hand, with a plain search through triangles and with the output of a separate barcode program.
 * The barcode test reads its bars back through the same cuts.
 */
#include "virtual-instrument/sheets/Chart.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace VirtualInstrument {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;

std::vector<Sheet::Run> Cut(const Sheet& sheet, Point from, Point to)
{
    // Starts with a leftover run, so that a Cut that appends to the list instead of replacing it
    // is caught.
    std::vector<Sheet::Run> runs = {{0.5, 99}};
    sheet.Cut(from, to, runs);
    return runs;
}

auto RunOf(Sheet::InkId ink, double end)
{
    return testing::FieldsAre(DoubleNear(end, 1e-12), ink);
}

TEST(Sheet, CutEndsEachRunAtItsEdge)
{
    Sheet sheet(20, 40, PlainPaper());
    // 0.1 + 0.2 is not exactly 0.3 in binary. Its right edge and the next rectangle's left edge,
    // both at 5.3, may differ by a rounding error, and no sliver of paper may show between them.
    sheet.AddRectangle({0.1 + 0.2, 10}, 10, 4, 1);  // hangs over the left edge
    sheet.AddRectangle({10.3, 10}, 10, 4, 2);
    sheet.AddRectangle({16.3, 10}, 2, 4, 2);
    PrintMark(sheet, {10, 10}, MarkShape::Rhombus, 3);

    // The line is 100 mm long and starts at -40, so the edge at 5.3 lies at 45.3 / 100 = 0.453.
    // The two rectangles of ink 2 touch at 15.3 and have to come out as one run that ends at
    // 0.573.
    EXPECT_THAT(Cut(sheet, {-40, 10.5}, {60, 10.5}),
                ElementsAre(RunOf(Sheet::kOffSheet, 0.4), RunOf(1, 0.453), RunOf(2, 0.485), RunOf(3, 0.515),
                            RunOf(2, 0.573), RunOf(Sheet::kPaper, 0.6), RunOf(Sheet::kOffSheet, 1)));
    EXPECT_THAT(Cut(sheet, {10, 20}, {10, 10}),
                ElementsAre(RunOf(Sheet::kPaper, 0.8), RunOf(2, 0.875), RunOf(3, 1)));
    // A line without length still gives one run that ends at 1.
    EXPECT_THAT(Cut(sheet, {8, 11}, {8, 11}), ElementsAre(RunOf(2, 1)));
    // Passes the corner of the sheet without touching it, though the box around the line does
    // overlap the sheet.
    EXPECT_THAT(Cut(sheet, {-5, 1}, {1, -5}), ElementsAre(RunOf(Sheet::kOffSheet, 1)));
}

TEST(Sheet, CutAgreesWithLookingAtEveryShape)
{
    // The standard fixes the numbers of this generator for a given seed, so a failure comes back
    // with the same i.
    std::mt19937 random(1);
    const auto around = [&random](Point centre, double reach) {
        // Maps 32 random bits to the range from -1 up to but not including 1, then scales it by
        // the reach.
        const auto offset = [&] { return reach * (random() / 2147483648.0 - 1); };
        return Point{centre.x + offset(), centre.y + offset()};
    };
    Sheet sheet(50, 50, PlainPaper());
    std::vector<std::vector<Point>> triangles;
    for (int i = 0; i < 60; ++i) {
        const Point centre = around({25, 25}, 28);
        triangles.push_back({around(centre, 12), around(centre, 12), around(centre, 12)});
        sheet.AddPolygon(triangles.back(), i + 1);
    }
    const auto inkAt = [&triangles](Point p) {
        if (p.x < 0 || p.x > 50 || p.y < 0 || p.y > 50)
            return Sheet::kOffSheet;
        // Tells on which side of the line from a to b the point lies. A point is inside a triangle
        // when it is on the same side of all three edges, whichever way round the corners run.
        const auto side = [p](Point a, Point b) {
            return (b.x - a.x) * (p.y - a.y) > (b.y - a.y) * (p.x - a.x);
        };
        // Searches from the last triangle back, because later shapes cover earlier ones.
        const auto top = std::find_if(triangles.rbegin(), triangles.rend(), [&](const std::vector<Point>& t) {
            return side(t[0], t[1]) == side(t[1], t[2]) && side(t[0], t[1]) == side(t[2], t[0]);
        });
        // Turns the position into the ink number: the last of the 60 gives 60, and no hit gives 0,
        // the bare paper.
        return static_cast<Sheet::InkId>(triangles.rend() - top);
    };

    for (int i = 0; i < 500; ++i) {
        const Point from = around({25, 25}, 30);
        const Point to = around(from, 17);
        double begin = 0;
        for (const Sheet::Run& run : Cut(sheet, from, to)) {
            // Looks near both ends of a run but not at them, where rounding could favour either
            // neighbour.
            for (const double share : {0.001, 0.3, 0.7, 0.999}) {
                const double t = std::lerp(begin, run.end, share);
                ASSERT_EQ(run.ink, inkAt({std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)})) << i;
            }
            begin = run.end;
        }
        ASSERT_EQ(begin, 1.0);
    }
}

TEST(Sheet, TrueSpectrumAveragesOverATriangle)
{
    // Over a triangle of half-width w, a parabola's mean lies w * w / 6 above its middle.
    const Bands bands = TrueSpectrum({[](double nm) { return nm * nm; }});
    EXPECT_NEAR(bands.front(), 380 * 380 + 100 / 6.0, 0.2);
    EXPECT_NEAR(bands.back(), 730 * 730 + 100 / 6.0, 0.2);
}

// Read from the trailing edge on, with narrow elements once and wide ones twice.
std::string Modules(const Sheet& sheet, double x)
{
    const auto runs = Cut(sheet, {x, sheet.Length()}, {x, 0});
    std::string modules;
    // The first and the last run are the blank paper around the bars and are left out.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        // Run ends are shares of the line, so the length turns their difference into millimetres.
        const bool wide = (runs[i].end - runs[i - 1].end) * sheet.Length() > 0.8;
        modules.append(wide ? 2 : 1, runs[i].ink == Sheet::kPaper ? '0' : '1');
    }
    return modules;
}

TEST(Barcode, HasThePatternsOfAnIndependentEncoder)
{
    const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ";
    // zint --dump -b CODE39 -d "<the characters>", which adds a "*" at either end.
    const std::string dump = "96D536B4AD656D95535B4D566AA5B696ACB5A96B4B6D2AB2DACAB6554DB53569AACD"
                             "6A9AD4DB52AD36B4ADA5566D595ACAB659569AB66AA5AD96A9B54ADB2B535A96D";
    // Each hex digit stands for four modules, highest bit first, and a 1 is a bar.
    std::string expected;
    for (const char digit : dump)
        for (int bit = 3; bit >= 0; --bit)
            expected += std::stoi(std::string(1, digit), nullptr, 16) >> bit & 1 ? '1' : '0';

    Sheet sheet(130, 20, PlainPaper());
    PrintBarcode(sheet, {0, 10}, "*" + characters, 1);
    // Each of the 20 columns, 6 mm apart, holds two characters. That is 12 modules, a gap and 12
    // modules; the gap after the second cannot be told from blank paper and is added as '0'. 20
    // columns of 26 modules match 40 characters of 13, without the closing "*".
    std::string printed;
    for (int symbol = 0; symbol < 20; ++symbol)
        printed += Modules(sheet, 2 + 6 * symbol) + '0';
    EXPECT_EQ(printed, expected.substr(0, 40 * 13));
}

TEST(Barcode, RefusesWhatItCannotCarry)
{
    constexpr ChartKind kKind = ChartKind::SelfDescribing;
    // Each chart differs from the default in one value, so the exception can be traced to it.
    EXPECT_THROW(PrintChart({.kind = kKind, .barcodeText = "lower case"}), std::invalid_argument);
    EXPECT_THROW(PrintChart({.kind = kKind, .patchWidthMm = 6.1}), std::invalid_argument);
    EXPECT_THROW(PrintChart({.kind = kKind, .patchHeightMm = 5.0}), std::invalid_argument);
}

}  // namespace
}  // namespace VirtualInstrument
