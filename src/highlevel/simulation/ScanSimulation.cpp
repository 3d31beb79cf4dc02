#include "highlevel/simulation/ScanSimulation.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Text.h"
#include "lowlevel/CScanner.h"

#include <cstddef>
#include <span>
#include <tuple>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::SampleRecord;
using LowLevel::ScanHeader;

// The columns of a sample's row.
constexpr std::size_t kSpectrumColumn = 0;
constexpr std::size_t kLabColumn = kSpectrumColumn + kBandCount;
constexpr std::size_t kLineSensorColumn = kLabColumn + std::tuple_size_v<LowLevel::ColourTriple>;
constexpr std::size_t kXColumn = kLineSensorColumn + LowLevel::kDiodeCount;
constexpr std::size_t kYColumn = kXColumn + 1;

struct HeaderKey {
    const char* name;
    float ScanHeader::*field;
};

constexpr HeaderKey kHeaderKeys[] = {
    {"calibTime1", &ScanHeader::calibTime1},
    {"calibTime2", &ScanHeader::calibTime2},
    {"fwdPosX1", &ScanHeader::fwdPosX1},
    {"revPosX1", &ScanHeader::revPosX1},
    {"fwdPosX2", &ScanHeader::fwdPosX2},
    {"revPosX2", &ScanHeader::revPosX2},
    {"fwdPosY1", &ScanHeader::fwdPosY1},
    {"revPosY1", &ScanHeader::revPosY1},
    {"fwdPosY2", &ScanHeader::fwdPosY2},
    {"revPosY2", &ScanHeader::revPosY2},
    {"fwdRampUpDnDist", &ScanHeader::fwdRampUpDnDist},
    {"revRampUpDnDist", &ScanHeader::revRampUpDnDist},
    {"fwdSamplingDist", &ScanHeader::fwdSamplingDist},
    {"revSamplingDist", &ScanHeader::revSamplingDist},
};

// What was not recorded is 0.
ScanHeader ToScanHeader(const MeasValFileParser::Header& recorded)
{
    const auto valueOf = [&recorded](const char* name) {
        const auto entry = recorded.find(name);
        return entry == recorded.end() ? 0.0 : entry->second;
    };
    ScanHeader header;
    for (const HeaderKey& key : kHeaderKeys)
        header.*key.field = static_cast<float>(valueOf(key.name));
    header.samplesFwd = Truncate(valueOf("samplesFwd"));
    header.samplesRev = Truncate(valueOf("samplesRev"));
    return header;
}

// The rows of the samples that the header announces.
std::span<const MeasValFileParser::Row> SampleRows(const MeasValFileParser::Block& block,
                                                   const ScanHeader& header)
{
    const auto refuse = [](const auto&... reason) {
        throw TOLMException(ErrorCode::ValuesFile, Concat("recorded scan cannot be replayed: ", reason...));
    };
    const int count = header.samplesFwd + header.samplesRev;
    if (header.samplesFwd < 0 || header.samplesRev < 0 || count > LowLevel::kMaxSamples)
        refuse("unexpected number of samples (", header.samplesFwd, " + ", header.samplesRev, ")");
    if (count > std::ssize(block.rows))
        refuse(count, " samples, but ", block.rows.size(), " rows");
    for (int sample = 0; sample < count; ++sample)
        if (block.rows[sample].size() <= kYColumn)
            refuse("sample ", sample, " has only ", block.rows[sample].size(), " values");
    return std::span(block.rows).first(count);
}

void Narrow(const MeasValFileParser::Row& row, std::size_t column, std::span<float> values)
{
    for (float& value : values)
        value = static_cast<float>(row[column++]);
}

}  // namespace

void ScanSimulation::ReplayScan(int block, LowLevel::CScanner& scanner, bool withSpectra) const
{
    const Block& recorded = GetBlocks().at(static_cast<std::size_t>(block));
    const ScanHeader header = ToScanHeader(recorded.header);
    const std::span<const Row> rows = SampleRows(recorded, header);

    scanner.GetScanHeader() = header;
    int index = 0;
    for (const Row& row : rows) {
        SampleRecord& sample = scanner.GetSampleRecord(index++);
        Narrow(row, kLineSensorColumn, sample.lineSensor);
        sample.posX = static_cast<float>(row[kXColumn]);
        sample.posY = static_cast<float>(row[kYColumn]);
        if (withSpectra) {
            Narrow(row, kSpectrumColumn, sample.spectra[SampleRecord::kRemissionRow]);
            Narrow(row, kLabColumn, sample.lab);
        }
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
