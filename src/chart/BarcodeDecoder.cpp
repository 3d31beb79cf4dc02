/*
 * Turns an image of bytes into Code 39 text by reading each row separately and letting the rows
 * vote. The constructor runs the whole chain: it binarizes, finds the commonest character count,
 * keeps the rows that have it, measures their bars and spaces, and decodes. The bright row that
 * SelectRows puts after each symbol becomes an empty width list in MeasureRuns, and that is where
 * DecodeRows takes its vote. Sharpen stands outside this chain.
 */
#include "chart/BarcodeDecoder.h"

#include "chart/Code39Table.h"
#include "chart/LevelTriple.h"
#include "common/Numeric.h"

#include <algorithm>
#include <functional>
#include <map>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constexpr std::uint8_t kDark = 0;
constexpr std::uint8_t kBright = kWhiteByte;

constexpr std::size_t kElementsPerCharacter = 9;
// Nine elements are five bars and four spaces, and five bars have ten edges.
constexpr std::size_t kEdgesPerCharacter = kElementsPerCharacter + 1;
constexpr std::size_t kFewestVotes = 3;
constexpr char kUnreadable = '?';

// Where each bar starts and where it ends. The row counts as bright on both sides.
std::vector<int> EdgesOf(BarcodeDecoder::Row row)
{
    std::vector<int> edges;
    std::uint8_t previous = kBright;
    // Goes one step past the last pixel, so that a bar touching the right border is closed too.
    // The pixels bright, dark, dark give the edges 1 and 3, and the number of edges is always
    // even.
    for (std::size_t pixel = 0; pixel <= row.size(); ++pixel) {
        const std::uint8_t value = pixel < row.size() ? row[pixel] : kBright;
        if (value != previous)
            edges.push_back(static_cast<int>(pixel));
        previous = value;
    }
    return edges;
}

// Every character has two wide bars and one wide space, so no absolute width is needed.
char DecodeCharacter(std::span<const int, kElementsPerCharacter> widths)
{
    // Bars and spaces are judged apart: the second widest bar and the widest space are the limits
    // for "wide". The widths 3 1 1 3 1 1 1 1 3 have the limits 3 and 3 and give the pattern
    // 100100001.
    std::array bars{widths[0], widths[2], widths[4], widths[6], widths[8]};
    std::ranges::sort(bars, std::greater{});
    const int wideBar = bars[1];
    const int wideSpace = std::max({widths[1], widths[3], widths[5], widths[7]});

    std::string pattern;
    for (std::size_t element = 0; element < widths.size(); ++element)
        pattern += widths[element] >= (element % 2 == 0 ? wideBar : wideSpace) ? '1' : '0';

    const auto known = std::ranges::find(Code39Table, pattern, &Code39Character::pattern);
    return known != Code39Table.end() ? known->character : kUnreadable;
}

}  // namespace

BarcodeDecoder::BarcodeDecoder(const Image& image, std::uint16_t rowWidth, std::uint8_t level)
    : rowWidth(rowWidth), level(level)
{
    const Image binary = Binarize(image);
    result = DecodeRows(MeasureRuns(SelectRows(binary, DominantCharacterCount(binary))));
}

std::vector<BarcodeDecoder::Row> BarcodeDecoder::RowsOf(const Image& image) const
{
    std::vector<Row> rows;
    // The width check prevents an endless loop at width 0. An incomplete last row is dropped, so
    // 10 bytes at width 4 give two rows. The rows are views, and the image must outlive them.
    for (Row rest = image; rowWidth > 0 && rest.size() >= rowWidth; rest = rest.subspan(rowWidth))
        rows.push_back(rest.first(rowWidth));
    return rows;
}

BarcodeDecoder::Image BarcodeDecoder::Binarize(Image image) const
{
    for (std::uint8_t& pixel : image)
        pixel = pixel > level ? kBright : kDark;
    return image;
}

std::optional<int> BarcodeDecoder::CountCharacters(Row row)
{
    const std::size_t edgeCount = EdgesOf(row).size();
    // Twenty edges are two characters and 21 or 25 are none. A fully bright row has no edges and
    // counts as 0 characters, not as unreadable.
    if (edgeCount % kEdgesPerCharacter != 0)
        return std::nullopt;
    return static_cast<int>(edgeCount / kEdgesPerCharacter);
}

int BarcodeDecoder::DominantCharacterCount(const Image& binary) const
{
    std::map<int, int> rowsByCount;
    for (const Row row : RowsOf(binary))
        if (const int count = CountCharacters(row).value_or(0); count > 0)
            ++rowsByCount[count];

    // The map is sorted by count and the first maximum is taken, so the smaller character count
    // wins a tie. Without any usable row the result is 0.
    const auto most =
        std::ranges::max_element(rowsByCount, {}, [](const auto& entry) { return entry.second; });
    return most != rowsByCount.end() ? most->first : 0;
}

BarcodeDecoder::Image BarcodeDecoder::SelectRows(const Image& binary, int characterCount) const
{
    Image selected;
    bool isInSymbol = false;
    // Adds one separator per symbol, however many bad rows follow it.
    const auto endSymbol = [&] {
        if (isInSymbol)
            selected.insert(selected.end(), rowWidth, kBright);
        isInSymbol = false;
    };
    for (const Row row : RowsOf(binary)) {
        // An incomplete row has no count and never compares equal. For a count of 0 only blank
        // rows match, and these end up as an empty text.
        if (CountCharacters(row) == characterCount) {
            selected.insert(selected.end(), row.begin(), row.end());
            isInSymbol = true;
        } else {
            endSymbol();
        }
    }
    // Closes a symbol that reaches the last row. Without it DecodeRows would never vote on those
    // readings.
    endSymbol();
    return selected;
}

std::vector<BarcodeDecoder::Widths> BarcodeDecoder::MeasureRuns(const Image& selected) const
{
    std::vector<Widths> rows;
    for (const Row row : RowsOf(selected)) {
        const std::vector<int> edges = EdgesOf(row);
        Widths& widths = rows.emplace_back();
        // With 20 edges, edges 1 to 9 close the nine elements of the first character, edge 10
        // closes the gap, and 11 to 19 give the second. A bright row leaves its list empty.
        for (std::size_t edge = 1; edge < edges.size(); ++edge)
            if (edge % kEdgesPerCharacter != 0)  // not the gap between two characters
                widths.push_back(edges[edge] - edges[edge - 1]);
    }
    return rows;
}

std::string BarcodeDecoder::DecodeRows(const std::vector<Widths>& rows)
{
    std::string text;
    std::vector<std::string> readings;
    for (const Widths& widths : rows) {
        if (widths.empty()) {
            text += Vote(readings);
            readings.clear();
        } else {
            readings.push_back(DecodeWidths(widths));
        }
    }
    return text;
}

std::string BarcodeDecoder::DecodeWidths(const Widths& widths)
{
    std::string text;
    std::span<const int> rest = widths;
    for (; rest.size() >= kElementsPerCharacter; rest = rest.subspan(kElementsPerCharacter))
        text += DecodeCharacter(rest.first<kElementsPerCharacter>());
    // Widths left over after the last full nine add a single "?", whatever their number.
    return rest.empty() ? text : text + kUnreadable;
}

std::string BarcodeDecoder::Vote(const std::vector<std::string>& texts)
{
    if (texts.size() < kFewestVotes)
        return {};
    // Half is rounded up: three of five texts must agree, while two of four are enough. Counting
    // starts at the candidate, since an equal text further ahead would already have had the higher
    // count.
    const auto half = (std::ssize(texts) + 1) / 2;
    for (auto text = texts.begin(); text != texts.begin() + half; ++text)
        if (std::count(text, texts.end(), *text) >= half)
            return *text;
    // Without agreement, the symbol still takes up as many places as its first reading has.
    return std::string(texts.front().size(), kUnreadable);
}

BarcodeDecoder::Image BarcodeDecoder::Sharpen(const Image& image) const
{
    constexpr int kCentreWeight = 9;
    const std::vector<Row> rows = RowsOf(image);
    const int rowCount = static_cast<int>(rows.size());
    const auto pixelAt = [&](int row, int column) {
        // Neighbours outside the image count as 0. The weights add up to 1, so an even area of 10
        // stays 90 - 80 = 10 inside, but a corner has only three neighbours and becomes 90 - 30 =
        // 60.
        return IsWithin(row, 0, rowCount - 1) && IsWithin(column, 0, rowWidth - 1) ? rows[row][column] : 0;
    };

    Image sharpened;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < rowWidth; ++column) {
            int sum = 0;
            for (const int down : {-1, 0, 1})
                for (const int right : {-1, 0, 1})
                    sum +=
                        (down == 0 && right == 0 ? kCentreWeight : -1) * pixelAt(row + down, column + right);
            sharpened.push_back(static_cast<std::uint8_t>(std::clamp(sum, 0, kWhiteByte)));
        }
    }
    return sharpened;
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
