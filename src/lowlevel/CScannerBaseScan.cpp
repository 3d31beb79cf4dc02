// The scan command and the transfer of its records.
#include "lowlevel/CScannerBase.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Text.h"
#include "lowlevel/HexConverter.h"
#include "lowlevel/transport/SerialUsb.h"
#include "platform/Thread.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using HexConverter::Int16ToString;
using std::chrono::milliseconds;

// The closing marker arrives as binary data: one byte, this text, and two more bytes.
constexpr std::string_view kTrailerText = "TOLM-END";
// One leading byte, the eight characters of the text and two closing bytes make 1 + 8 + 2 = 11.
constexpr std::size_t kTrailerSize = 11;
constexpr milliseconds kTransferReserve{1000};

// About twice the time that the instrument needs for the records.
milliseconds TransferBudget(float samplePeriodMs, std::int64_t recordCount)
{
    // Truncation drops the fraction of the period, and the added 1 keeps the share of each record
    // above zero. At 6.848 ms a record gets 6 * 2 + 1 = 13 ms, so 100 records get 1300 + 1000 =
    // 2300 ms.
    return milliseconds((Truncate(samplePeriodMs) * 2 + 1) * recordCount) + kTransferReserve;
}

std::span<std::uint8_t> BytesOf(std::span<ScanRecord> records)
{
    // The bytes of the transfer land directly in the records, so the memory layout of ScanRecord
    // must match what the instrument sends.
    return {reinterpret_cast<std::uint8_t*>(records.data()), records.size_bytes()};
}

void SwapPixelBytes(std::span<ScanRecord> records)
{
    for (ScanRecord& record : records) {
        // 0x1234 becomes 0x3412. A second pass would undo the first, so this must run once per
        // transfer. The sync words are left as they arrived.
        for (std::uint16_t& pixel : record.rawPixels)
            pixel = static_cast<std::uint16_t>(pixel << 8 | pixel >> 8);
    }
}

}  // namespace

void CScannerBase::Scan(int count, int timerX, int timerY, std::span<ScanRecord> destination)
{
    const int dummyCount = scanSettings.dummySamples;
    if (count > kMaxSamples)
        throw TOLMException(ErrorCode::Inner, "too much sampling points in measure cmd");
    // The smaller of the two is negative as soon as either is. This has to come before the casts
    // to size_t below, which would turn -1 into a huge length.
    CheckNotNegative(std::min(count, dummyCount));
    if (std::ssize(destination) < std::max(count, dummyCount))
        throw TOLMException(ErrorCode::Inner, "no room for the sampling points in measure cmd");
    // Both views begin at the start of the destination, so the records overwrite the dummies. With
    // 20 dummies and 100 records the caller needs room for 100, not 120.
    const auto records = destination.first(static_cast<std::size_t>(count));
    const auto dummies = destination.first(static_cast<std::size_t>(dummyCount));

    int transferStep = 0;
    // Captured by reference, so the text shows the step reached when it is built: 0 means that
    // "AS" was still awaited, 5 that the transfer was complete and the sync check failed.
    const auto failure = [&] {
        return Concat("Scan failed \r\ntp: ", transferStep, " unused: ", dummyCount, " used: ", count,
                      " \r\n");
    };
    WrapFailure(ErrorCode::ScanTransfer, failure, [&] {
        const std::string command = "S g " + Int16ToString(count) + ' ' +
                                    Int16ToString(scanSettings.scanParameter) + ' ' + Int16ToString(timerX) +
                                    ' ' + Int16ToString(timerY);
        TransferScan(command, dummies, records, transferStep);
        // A failed check throws before the swap, and the pixels then stay in the byte order of the
        // transfer.
        CheckScanSync(records);
        SwapPixelBytes(records);
    });
}

void CScannerBase::CheckNotNegative(int sampleCount)
{
    if (sampleCount < 0)
        throw TOLMException(ErrorCode::Inner, "negative number of sampling points");
}

// Counts the steps that it has completed in transferStep, for the failure text.
void CScannerBase::TransferScan(std::string_view command, std::span<ScanRecord> dummies,
                                std::span<ScanRecord> records, int& transferStep)
{
    // Sized for dummies and records together, and given whole to each of the three binary reads.
    const milliseconds budget =
        TransferBudget(scanSettings.samplePeriod, std::ssize(dummies) + std::ssize(records));
    // The instrument samples at its own pace, and the converter can hold little of it.
    const Platform::ThreadPriorityGuard priority(Platform::kThreadPriorityHighest);

    Send(command);
    ++movesAndScansSent;
    Expect("AS");
    ++transferStep;
    ExpectMarker("SCAN");
    ++transferStep;
    // The dummies come first in the stream and must be read out, or they would be taken for
    // records.
    Link().ReadBinary(BytesOf(dummies), budget);
    ++transferStep;
    Link().ReadBinary(BytesOf(records), budget);
    ++transferStep;

    std::array<std::uint8_t, kTrailerSize> trailer{};
    Link().ReadBinary(trailer, budget);
    // The first byte and the last two are read but not compared.
    if (!std::equal(kTrailerText.begin(), kTrailerText.end(), trailer.begin() + 1))
        throw TOLMException(ErrorCode::ScanTransfer, "wrong ack for scan cmd\r\n");
    ++transferStep;
}

// The first record is not examined.
void CScannerBase::CheckScanSync(std::span<const ScanRecord> records) const
{
    if (!scanSyncCheck)
        return;
    // With five records, record 1 must carry head 4 and tail 65531, and record 4 head 1 and tail
    // 65534. An empty or single-record scan passes.
    for (std::size_t k = 1; k < records.size(); ++k) {
        const std::size_t countdown = records.size() - k;
        if (records[k].headSync != countdown)
            throw TOLMException(ErrorCode::ScanTransfer, "wrong head sync \r\n");
        if (records[k].tailSync != UINT16_MAX - countdown)
            throw TOLMException(ErrorCode::ScanTransfer, "wrong tail sync \r\n");
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
