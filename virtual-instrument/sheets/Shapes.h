// The figures by which the instrument finds its way on a sheet.
#pragma once

#include "virtual-instrument/Sheet.h"

#include <string>
#include <string_view>

namespace VirtualInstrument {

struct Box {
    Point centre;
    double width = 0.0;
    double height = 0.0;

    double Left() const { return centre.x - width / 2; }
    double Right() const { return centre.x + width / 2; }
};

// The values are those of the option that names the form. A rhombus is 5 mm by 2.5 mm, a rectangle 5 mm by 3
// mm.
enum class MarkShape { Rhombus = 1, Rectangle = 2 };

void PrintMark(Sheet& sheet, Point centre, MarkShape shape, Sheet::InkId ink);

// The data, "*" and the check number, which is the sum of the character codes before it.
std::string WithCheckNumber(std::string_view data, int error = 0);

// Code 39, to be read across the line sensor: a row of symbols from `start` to the right, each with two
// characters whose bars are stacked towards the leading edge. A blank fills the last symbol. A character that
// has no pattern is std::invalid_argument.
void PrintBarcode(Sheet& sheet, Point start, std::string_view text, Sheet::InkId ink);
double BarcodeLengthMm(std::string_view text);

}  // namespace VirtualInstrument
