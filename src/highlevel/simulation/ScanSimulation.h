// Replays recorded scans in place of the instrument.
#pragma once

#include "highlevel/simulation/MeasValFileParser.h"

#include <string>

namespace Orvandel::DeviceDriver::TOLM {

namespace LowLevel {
class CScanner;
}

namespace HighLevel {

class ScanSimulation : public MeasValFileParser {
public:
    void Load(const std::string& path) { Parse(path); }
    int GetBlockCount() const { return static_cast<int>(GetBlocks().size()); }

    // Leaves the scanner as if it had just made the block's scan. A block that does not exist is
    // std::out_of_range, one that does not hold the samples it announces ErrorCode::ValuesFile; then the
    // scanner is unchanged.
    void ReplayScan(int block, LowLevel::CScanner& scanner, bool withSpectra) const;
};

}  // namespace HighLevel
}  // namespace Orvandel::DeviceDriver::TOLM
