// Test charts: a start bar, perhaps a barcode, and rows of patches with a position mark at either end.
#pragma once

#include "virtual-instrument/Sheet.h"
#include "virtual-instrument/sheets/Definition.h"
#include "virtual-instrument/sheets/Inks.h"
#include "virtual-instrument/sheets/Shapes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace VirtualInstrument {

// The values are the chart types that an application sets.
enum class ChartKind {
    Plain = 0,
    WithBarcode = 40,
    SelfDescribing = 41,  // its barcode begins with the grid; needs the default bar height and distances
};

// Meant for designated initialisers: PrintChart({.rows = 3, .columns = 8}). With 6 mm patches a narrow
// instrument takes 2 to 33 columns, of which it reads 33 only on a sheet whose rows fall to the left, and a
// wide one up to 49.
struct ChartLayout {
    ChartKind kind = ChartKind::Plain;
    int rows = 4;
    int columns = 12;
    double patchWidthMm = 6.0;
    double patchHeightMm = 6.0;
    MarkShape markShape = MarkShape::Rhombus;

    double barTopMm = 30.0;  // from the leading edge
    double barHeightMm = 6.0;
    std::optional<double> barLengthMm{};  // by default the longest that reads; else from 15 mm in
    double barToPatchesMm = 23.0;         // from the bar's centre line to the top of the first row
    double markToPatchesMm = 7.5;         // from a mark's centre to the edge of the patch beside it

    std::string barcodeText{};  // what the application should be told: digits, capitals, "-", "." and " "
    int checkNumberError = 0;   // added to the barcode's check number

    Ink paper = PlainPaper();
    Ink printInk = BlackInk();  // of the bar, the marks and the barcode

    std::uint32_t seed = 1;                               // of the shuffled colours
    std::function<Cmyk(int row, int column)> colourAt{};  // in their place, when it is set

    double MarkDistanceMm() const { return columns * patchWidthMm + 2 * markToPatchesMm; }
    double MarkToFirstPatchMm() const { return markToPatchesMm + patchWidthMm / 2; }
    double BarToFirstRowMm() const { return barToPatchesMm + patchHeightMm / 2; }
};

enum class Side { Left, Right };

// A sheet together with the truth about it. All places are centres, in the sheet's coordinates.
struct PrintedChart {
    static constexpr Sheet::InkId kNoOneInk = -2;  // a flaw has left the patch with more than one

    ChartLayout layout;
    Sheet sheet;
    Definition definition;
    Box bar;
    Point firstMark;                      // the left one of row 0
    std::vector<Sheet::InkId> patchInks;  // row by row

    Point Mark(int row, Side side) const;
    Point Patch(int row, int column) const;
    bool HasOneInk(int row, int column) const;
    const Ink& PatchInk(int row, int column) const;  // std::out_of_range for a patch without one ink
    Bands PatchSpectrum(int row, int column) const { return TrueSpectrum(PatchInk(row, column)); }
};

// `extraLengthMm` leaves room below the last row. A grid or a text that the barcode cannot carry is
// std::invalid_argument.
PrintedChart PrintChart(const ChartLayout& layout, double extraLengthMm = 0.0);

}  // namespace VirtualInstrument
