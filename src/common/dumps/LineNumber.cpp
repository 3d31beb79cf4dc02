/*
 * Paints the number of a chart line as small digits into pixel flags, red on white. The target is
 * the supplied cell buffer or, when that is empty, the first samples of the line itself.
 * DrawLineNumber checks the space, splits the number into digits and asks IsStroke about each
 * pixel of a digit's cell.
 */
#include "common/Logger.h"

#include "chart/ChartZeile.h"
#include "common/Numeric.h"
#include "common/dumps/Picture.h"

namespace Orvandel::DeviceDriver::TOLM {

using Chart::PixelFlag;

namespace {

// A glyph of 3 by 5 pixels inside a frame.
constexpr int kCellRows = 7;
constexpr int kCellColumns = 5;
constexpr int kMostDigits = 2;
constexpr int kBase = 10;

// The ten digits side by side, and a sign for anything else.
constexpr int kGlyphPitch = 4;
// Glyph g begins at column g * kGlyphPitch: three pixels and a gap. The sign is glyph 10, right
// behind the digits, which is why kBase serves as its index.
constexpr std::array<std::string_view, kCellRows - 2> kGlyphs{
    "### ##. ### ### #.# ### ### ### ### ### #.#",  //
    "#.# .#. ..# ..# #.# #.. #.. ..# #.# #.# .#.",  //
    "#.# .#. ### ### ### ### ### .## ### ### #.#",  //
    "#.# .#. #.. ..# ..# ..# #.# #.. #.# ..# .#.",  //
    "### ### ### ### ..# ### ### #.. ### ### #.#",
};

bool IsStroke(int digit, int row, int column)
{
    const int glyph = IsWithin(digit, 0, kBase - 1) ? digit : kBase;
    // Row and column count from the frame, so the glyph starts at 1. The range tests must come
    // first, as the frame's edge would otherwise give an index of -1. Digit 4 at row 1, column 1
    // reads character 16 of the first string.
    return IsWithin(row, 1, kCellRows - 2) && IsWithin(column, 1, kCellColumns - 2) &&
           kGlyphs[row - 1][glyph * kGlyphPitch + column - 1] == '#';
}

}  // namespace

void Logger::DrawLineNumber(Chart::ChartZeile& line, std::span<PixelFlag> cells)
{
    // The last row needs room only for its digits, not for a full row of the picture.
    constexpr std::size_t kCellsNeeded = (kCellRows - 1) * kMagnifiedColumns + kMostDigits * kCellColumns;
    if (cells.empty() ? line.Length() < kCellRows : cells.size() < kCellsNeeded)
        return;

    const auto drawDigit = [&](int place, int digit) {
        for (int row = 0; row < kCellRows; ++row) {
            const auto flags = cells.empty() ? std::span<PixelFlag>(line.samples[row].flags)
                                             : cells.subspan(row * kMagnifiedColumns);
            for (int column = 0; column < kCellColumns; ++column)
                flags[place * kCellColumns + column] =
                    IsStroke(digit, row, column) ? PixelFlag::Red : PixelFlag::White;
        }
    };
    if (line.lineNumber < kBase) {
        drawDigit(0, line.lineNumber);
    } else {
        // 47 is drawn as 4 and 7. From 100 on the quotient is no digit, so 123 shows the sign
        // followed by 3.
        drawDigit(0, line.lineNumber / kBase);
        drawDigit(1, line.lineNumber % kBase);
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM
