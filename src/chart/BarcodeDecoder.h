// Decodes Code 39 from an image whose rows each run across all the bars of a symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::Chart {

// Every row is read on its own. Consecutive good rows are one symbol and vote on its text, and the texts of
// the symbols are joined. What cannot be read is a "?".
class BarcodeDecoder {
public:
    using Image = std::vector<std::uint8_t>;
    using Row = std::span<const std::uint8_t>;
    using Widths = std::vector<int>;  // of the bars and spaces of a row, in pixels; nine per character

    // A byte above `level` is bright.
    BarcodeDecoder(const Image& image, std::uint16_t rowWidth, std::uint8_t level);

    const std::string& GetResult() const { return result; }

    Image Sharpen(const Image& image) const;

    // The steps of the decoding, in their order.
    Image Binarize(Image image) const;
    static std::optional<int> CountCharacters(Row row);  // none unless they are all complete
    int DominantCharacterCount(const Image& binary) const;
    Image SelectRows(const Image& binary, int characterCount) const;  // a bright row ends each symbol
    std::vector<Widths> MeasureRuns(const Image& selected) const;
    static std::string DecodeRows(const std::vector<Widths>& rows);
    static std::string DecodeWidths(const Widths& widths);
    static std::string Vote(const std::vector<std::string>& texts);

private:
    std::vector<Row> RowsOf(const Image& image) const;

    std::uint16_t rowWidth;
    std::uint8_t level;
    std::string result;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
