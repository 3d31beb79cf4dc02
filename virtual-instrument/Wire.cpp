/*
 * Applies a fault to the queue of chunks bound for the host, and writes numbers as hex digits.
 * Damage chooses by the fault's kind: loss and splitting cut the queue with SplitAt, garbling
 * overwrites bytes in place, two kinds replace the whole queue, and the sync kinds alter one byte
 * of a scan record. Faults of the transfer itself leave the chunks as they are.
 */
#include "virtual-instrument/Wire.h"

#include <algorithm>

namespace VirtualInstrument {
namespace {

// Makes the byte that the fault aims at the first of a chunk, and returns that chunk.
Chunks::iterator SplitAt(Chunks& chunks, std::optional<std::size_t> at)
{
    std::size_t size = 0;
    for (const Chunk& chunk : chunks)
        size += chunk.bytes.size();
    // Without a position, or with one past the last byte, the fault strikes the middle: 10 bytes
    // give offset 5.
    std::size_t offset = at && *at < size ? *at : size / 2;

    auto chunk = chunks.begin();
    // With chunks of 4, 4 and 2 bytes, offset 5 stops at the second chunk with 1 left over.
    for (; chunk != chunks.end() && offset >= chunk->bytes.size(); ++chunk)
        offset -= chunk->bytes.size();
    // Without any bytes the walk ends at end() with offset 0, so this also keeps end() from being
    // dereferenced below.
    if (offset == 0)
        return chunk;

    // The rest falls due at the same time, but the record number and the block flags stay with the
    // front part.
    Chunk rest{chunk->due, chunk->bytes.substr(offset)};
    chunk->bytes.resize(offset);
    return chunks.insert(chunk + 1, std::move(rest));
}

void LoseBytes(Chunks& chunks, const Fault& fault)
{
    std::size_t count = fault.count;
    for (auto chunk = SplitAt(chunks, fault.at); chunk != chunks.end() && count > 0; ++chunk) {
        const std::size_t lost = std::min(count, chunk->bytes.size());
        chunk->bytes.erase(0, lost);
        count -= lost;
    }
}

void Garble(Chunks& chunks, const Fault& fault)
{
    std::size_t position = 0;
    for (Chunk& chunk : chunks) {
        for (char& byte : chunk.bytes) {
            if (position++ < *fault.at)
                continue;
            const std::size_t offset = position - 1 - *fault.at;
            // With count 8 and two bytes, offsets 0, 1, 8, 9, 16 and so on are overwritten; with
            // count 0 only 0 and 1.
            const std::size_t index = fault.count > 0 ? offset % fault.count : offset;
            if (index < fault.bytes.size())
                byte = fault.bytes[index];
        }
    }
}

bool SpoilSync(Chunks& chunks, std::optional<std::size_t> record, std::size_t field)
{
    for (Chunk& chunk : chunks) {
        // A record that has been cut no longer has its full size and is passed over, which keeps
        // the field inside the chunk.
        if (chunk.record == record && chunk.bytes.size() == Record::kSize) {
            chunk.bytes[field] ^= 0x55;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string Hex(long long value, int digits)
{
    std::string text;
    // The highest digit comes first: 0x1a3 with two digits is shifted by 4 and then by 0, which
    // gives "a3".
    while (digits-- > 0)
        text += "0123456789abcdef"[value >> 4 * digits & 0xF];
    return text;
}

bool Damage(Chunks& chunks, const Fault& fault)
{
    if (chunks.empty())
        return false;

    switch (fault.kind) {
    case Fault::Kind::LostBytes:
        LoseBytes(chunks, fault);
        break;
    case Fault::Kind::GarbledBytes:
        Garble(chunks, fault);
        break;
    case Fault::Kind::SplitReply:
        if (const auto chunk = SplitAt(chunks, fault.at); chunk != chunks.end())
            chunk->startsBlock = true;
        break;
    case Fault::Kind::Reply:
        // The new chunk is built before the old queue goes, so it can still take over the first
        // due time.
        chunks = {Chunk{chunks.front().due, fault.bytes}};
        break;
    case Fault::Kind::RawBlock:
        chunks = {
            Chunk{.due = chunks.front().due, .bytes = fault.bytes, .startsBlock = true, .isRawBlock = true}};
        break;
    case Fault::Kind::BadHeadSync:
        // For the sync faults, the position is the number of a scan record and not of a byte.
        return SpoilSync(chunks, fault.at, Record::kHeadSync);
    case Fault::Kind::BadTailSync:
        return SpoilSync(chunks, fault.at, Record::kTailSync);
    case Fault::Kind::Silence:  // these befall the transfer itself
    case Fault::Kind::ErrorLine:
    case Fault::Kind::Timeout:
    case Fault::Kind::ShortWrite:
    case Fault::Kind::Unplug:
    case Fault::Kind::Replug:
    case Fault::Kind::Action:
        return false;
    }
    std::erase_if(chunks, [](const Chunk& chunk) { return chunk.bytes.empty(); });
    return true;
}

}  // namespace VirtualInstrument
