// Reads a log file of recorded scans: one block of header values and sample rows per scan.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

class MeasValFileParser {
public:
    using Header = std::map<std::string, double>;
    using Row = std::vector<double>;

    struct Block {
        Header header;
        std::vector<Row> rows;  // the empty line before the next block is an empty row
    };

    // Appends the blocks to those already held. A text that breaks the grammar is ErrorCode::ValuesFile.
    void Parse(const std::string& path);
    void ParseText(std::string_view text);

    // Applies to the block that is being read.
    void SetValue(const std::string& name, double value) { current.header[name] = value; }

    const std::vector<Block>& GetBlocks() const { return blocks; }

private:
    Block current;
    std::vector<Block> blocks;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
