/*
 * Draws the bar and the four marks in one black ink on plain paper, all placed relative to the
 * bar's centre.
 */
#include "virtual-instrument/sheets/ServiceSheet.h"

#include "virtual-instrument/sheets/Inks.h"
#include "virtual-instrument/sheets/Shapes.h"

namespace VirtualInstrument {

namespace {

constexpr double kWidthMm = 167.0;
constexpr double kLengthMm = 240.0;
constexpr Box kBar = {{kWidthMm / 2, 33.0}, 138.0, 6.0};
constexpr double kBarToMarksMm = 12.0;
constexpr double kSquareMm = 153.0;

}  // namespace

Sheet ServiceSheet()
{
    Sheet sheet(kWidthMm, kLengthMm, PlainPaper());
    const Sheet::InkId black = sheet.AddInk(BlackInk());
    sheet.AddRectangle(kBar.centre, kBar.width, kBar.height, black);
    // The marks are centred at x = 83.5 - 76.5 = 7 mm and 160 mm, and at y = 45 mm and 198 mm.
    for (const double down : {kBarToMarksMm, kBarToMarksMm + kSquareMm})
        for (const double across : {-kSquareMm / 2, kSquareMm / 2})
            PrintMark(sheet, {kBar.centre.x + across, kBar.centre.y + down}, MarkShape::Rhombus, black);
    return sheet;
}

}  // namespace VirtualInstrument
