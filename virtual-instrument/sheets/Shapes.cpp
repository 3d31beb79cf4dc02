#include "virtual-instrument/sheets/Shapes.h"

#include <array>
#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace VirtualInstrument {

namespace {

constexpr double kMarkLengthMm = 5.0;
constexpr double kRhombusHeightMm = 2.5;
constexpr double kRectangleHeightMm = 3.0;

// A symbol is 12.6 mm high, which leaves 2 mm of the line sensor free on either side.
constexpr std::size_t kCharactersPerSymbol = 2;
constexpr double kNarrowMm = 0.45;
constexpr double kWideMm = 2.5 * kNarrowMm;

// Five samples fall on a symbol, and at least one wholly between two.
constexpr double kSymbolLengthMm = 4.0;
constexpr double kSymbolPitchMm = 6.0;

// Code 39 has four groups of ten characters. The wide space tells the group, and the two wide bars tell the
// place in it, in the two-out-of-five code.
constexpr std::array<std::string_view, 4> kGroupByWideSpace = {"UVWXYZ-. *", "1234567890", "ABCDEFGHIJ",
                                                               "KLMNOPQRST"};
constexpr std::array<std::string_view, 10> kBarsByPlace = {"WnnnW", "nWnnW", "WWnnn", "nnWnW", "WnWnn",
                                                           "nWWnn", "nnnWW", "WnnWn", "nWnWn", "nnWWn"};

// Appends five pairs of a bar and a space; the last space is the gap to the next character.
void AppendWidths(char character, std::vector<double>& widths)
{
    for (std::size_t group = 0; group < kGroupByWideSpace.size(); ++group) {
        const std::size_t place = kGroupByWideSpace[group].find(character);
        if (place == std::string_view::npos)
            continue;
        const std::string_view bars = kBarsByPlace[place];
        for (std::size_t i = 0; i < bars.size(); ++i) {
            widths.push_back(bars[i] == 'W' ? kWideMm : kNarrowMm);
            widths.push_back(i == group ? kWideMm : kNarrowMm);
        }
        return;
    }
    throw std::invalid_argument(std::string("the barcode has no pattern for '") + character + "'");
}

void PrintSymbol(Sheet& sheet, Point centre, std::string characters, Sheet::InkId ink)
{
    characters.resize(kCharactersPerSymbol, ' ');
    std::vector<double> widths;
    for (const char character : characters)
        AppendWidths(character, widths);

    double y = centre.y + std::accumulate(widths.begin(), widths.end() - 1, 0.0) / 2;
    for (std::size_t bar = 0; bar < widths.size(); bar += 2) {
        sheet.AddRectangle({centre.x, y - widths[bar] / 2}, kSymbolLengthMm, widths[bar], ink);
        y -= widths[bar] + widths[bar + 1];
    }
}

std::size_t SymbolCount(std::string_view text)
{
    return (text.size() + kCharactersPerSymbol - 1) / kCharactersPerSymbol;
}

}  // namespace

void PrintMark(Sheet& sheet, Point centre, MarkShape shape, Sheet::InkId ink)
{
    if (shape == MarkShape::Rectangle) {
        sheet.AddRectangle(centre, kMarkLengthMm, kRectangleHeightMm, ink);
        return;
    }
    sheet.AddPolygon({{centre.x - kMarkLengthMm / 2, centre.y},
                      {centre.x, centre.y - kRhombusHeightMm / 2},
                      {centre.x + kMarkLengthMm / 2, centre.y},
                      {centre.x, centre.y + kRhombusHeightMm / 2}},
                     ink);
}

std::string WithCheckNumber(std::string_view data, int error)
{
    const std::string text = std::string(data) + '*';
    return text + std::to_string(std::accumulate(text.begin(), text.end(), error));
}

void PrintBarcode(Sheet& sheet, Point start, std::string_view text, Sheet::InkId ink)
{
    for (std::size_t symbol = 0; symbol < SymbolCount(text); ++symbol) {
        const Point centre{start.x + symbol * kSymbolPitchMm + kSymbolLengthMm / 2, start.y};
        const std::string characters(text.substr(symbol * kCharactersPerSymbol, kCharactersPerSymbol));
        PrintSymbol(sheet, centre, characters, ink);
    }
}

double BarcodeLengthMm(std::string_view text)
{
    return SymbolCount(text) * kSymbolPitchMm;
}

}  // namespace VirtualInstrument
