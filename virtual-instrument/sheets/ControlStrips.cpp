/*
 * Makes control strips, 35 mm wide with five fields in a column, from a table of designs chosen by
 * chart type. PrintControlStrip starts from the blank strip and enters each field both on the
 * sheet and in the strip's list, so the list holds the very inks that were printed. Dyes makes
 * those inks by blending between the densest dye and the bare base.
 */
#include "virtual-instrument/sheets/ControlStrips.h"

#include "virtual-instrument/sheets/Curves.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace VirtualInstrument {

namespace {

constexpr double kStripWidthMm = 35.0;
// Centred on the strip, a field leaves 5 mm of base on either side.
constexpr double kFieldWidthMm = 25.0;

// The reflectance of the densest dye, and of the bare base.
constexpr double kDarkest = 0.02;
constexpr double kBase = 0.88;

// How much of the red, green and blue light the dyes let through.
struct Colour {
    // Each share runs from 0, which leaves kDarkest, to 1, which shows the base unchanged.
    double red;
    double green;
    double blue;
};

constexpr Colour Gray(double level)
{
    return {level, level, level};
}

constexpr Colour kWhite = Gray(1.0);
constexpr Colour kBlack = Gray(0.0);
constexpr Colour kYellow = {1.0, 1.0, 0.0};
constexpr Colour kBlue = {0.2, 0.2, 0.5};

// The fields stand in rising order of y, the place of their centres, because BlankControlStrip
// takes the length from the first and the last.
struct Design {
    struct Field {
        double y;
        Colour colour;
    };

    int chartType;
    double fieldLengthMm;
    std::array<Field, 5> fields;
};

// Fields may touch: in type 24, those at 40 and 50.2 are 10.2 long and meet at 45.1.
constexpr Design kDesigns[] = {
    {10, 17.5, {{{116, kYellow}, {144, Gray(0.01)}, {172, Gray(0.1)}, {200, Gray(0.5)}, {228, kWhite}}}},
    {11,
     12.5,
     {{{49.5, {0.8, 0.8, 0.01}}, {70, Gray(0.01)}, {110.5, Gray(0.1)}, {151, Gray(0.5)}, {191.7, kWhite}}}},
    {20, 10.0, {{{30, kYellow}, {45, kBlack}, {58, kBlue}, {73, Gray(0.5)}, {87, kWhite}}}},
    {21, 36.0, {{{52.5, kYellow}, {91.5, kBlack}, {130.5, Gray(0.5)}, {169.5, Gray(0.8)}, {208.5, kWhite}}}},
    {22, 10.0, {{{70, kYellow}, {85, kBlack}, {100, kBlue}, {115, Gray(0.5)}, {125, kWhite}}}},
    {23, 10.0, {{{44, kWhite}, {56, Gray(0.5)}, {67, kBlue}, {78, kBlack}, {89, kYellow}}}},
    {24,
     10.2,
     {{{40, kYellow}, {50.2, kWhite}, {60.4, kBlack}, {80.7, Gray(1 / 6.0)}, {141.8, Gray(2 / 3.0)}}}},
};

const Design& DesignOf(int chartType)
{
    for (const Design& design : kDesigns)
        if (design.chartType == chartType)
            return design;
    throw std::invalid_argument("no such control strip");
}

// A brightened base glows blue, which the yellow dye holds back.
Ink Dyes(const Colour& colour, const Ink& base)
{
    // The base's reflectance is captured by value, so the ink does not depend on the base object
    // living on.
    return {[colour, below = base.reflectance](double nm) {
                const double greenOrRed = std::lerp(colour.green, colour.red, Curves::Rise(nm, 585.0, 14.0));
                const double passed = std::lerp(colour.blue, greenOrRed, Curves::Rise(nm, 495.0, 14.0));
                // Half the light passed on a base of 0.88 gives 0.02 + 0.5 * 0.86 = 0.45.
                return std::lerp(kDarkest, below(nm), passed);
            },
            base.brightener * colour.blue};
}

}  // namespace

Ink PhotographicBase()
{
    return IvoryBase(0.0);
}

Ink IvoryBase(double lessBlue)
{
    // Where Fall is 1, a lessBlue of 0.08 lowers the base from 0.88 to 0.80; with 0 it is flat.
    return {[lessBlue](double nm) { return kBase - lessBlue * Curves::Fall(nm, 535.0, 10.0); }};
}

ControlStrip BlankControlStrip(int chartType, const Ink& base)
{
    // Equal margins, so that the strip can be fed either way round.
    const auto& fields = DesignOf(chartType).fields;
    // Type 20 has its outer centres at 30 and 87, so it is 117 mm long and the last centre also
    // lies 30 mm from its end. White dye passes everything, which leaves the base itself as the
    // paper.
    Sheet sheet(kStripWidthMm, fields.front().y + fields.back().y, Dyes(kWhite, base));
    return {
        std::move(sheet), {{"ChartType", static_cast<double>(chartType)}, {"ChartSizeX", kStripWidthMm}}, {}};
}

ControlStrip PrintControlStrip(int chartType, const Ink& base)
{
    // An unknown chart type throws here, before anything is made.
    const Design& design = DesignOf(chartType);
    ControlStrip strip = BlankControlStrip(chartType, base);
    strip.fieldWidthMm = kFieldWidthMm;
    strip.fieldLengthMm = design.fieldLengthMm;
    for (const Design::Field& field : design.fields) {
        const Ink ink = Dyes(field.colour, base);
        strip.sheet.AddRectangle({kStripWidthMm / 2, field.y}, kFieldWidthMm, design.fieldLengthMm,
                                 strip.sheet.AddInk(ink));
        strip.fields.push_back({field.y, ink});
    }
    return strip;
}

}  // namespace VirtualInstrument
