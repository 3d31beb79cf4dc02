/*
 * Stores options in a vector that is searched from the front, and writes them out one after
 * another in that order. The byte form has no lengths or types, so a reader must know the layout.
 */
#include "common/ConfigurationData.h"

#include "common/Exceptions.h"
#include "common/Text.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM {

// The pointer leads into the vector, so a Set that adds an entry can invalidate it.
const ConfigurationData::Entry* ConfigurationData::Find(OptionId id) const
{
    const auto entry = std::ranges::find(entries, id, &Entry::id);
    return entry == entries.end() ? nullptr : &*entry;
}

void ConfigurationData::Set(OptionId id, ConfigurationValue value)
{
    const auto entry = std::ranges::find(entries, id, &Entry::id);
    // An existing entry keeps its place, so setting it again does not alter the dump order.
    if (entry == entries.end())
        entries.push_back({id, std::move(value)});
    else
        entry->value = std::move(value);
}

const ConfigurationValue& ConfigurationData::Get(OptionId id) const
{
    const Entry* const entry = Find(id);
    if (!entry)
        throw ResourceException(Concat("id ", id, " doesn't exist"));
    return entry->value;
}

std::size_t ConfigurationData::GetDumpSize(bool omitIds) const
{
    std::size_t size = 0;
    // The size of the id type must agree with the two bytes that DumpTo writes.
    for (const Entry& entry : entries)
        size += (omitIds ? 0 : sizeof entry.id) + entry.value.GetByteSize();
    return size;
}

void ConfigurationData::DumpTo(BytePosition& position, bool omitIds, Endian order) const
{
    for (const Entry& entry : entries) {
        // Stays empty when ids are omitted, so the first copy then writes nothing.
        std::vector<std::uint8_t> id;
        if (!omitIds)
            ByteOrder::AppendU16(static_cast<std::uint16_t>(entry.id), id, order);
        position = std::ranges::copy(id, position).out;
        position = std::ranges::copy(entry.value.ToBytes(order), position).out;
    }
}

void ConfigurationData::DumpChecked(BytePosition& position, BytePosition end, bool omitIds,
                                    Endian order) const
{
    // The distance is signed and the size unsigned; cmp_less compares them by value, so a negative
    // distance also counts as too small. Checking first leaves target and position unchanged on
    // failure.
    if (std::cmp_less(end - position, GetDumpSize(omitIds)))
        throw ResourceException("Configuration data dump target too small");
    DumpTo(position, omitIds, order);
}

std::string MissingDataText(OptionId id)
{
    return Concat("Requested data is not available (ID ", id, ")");
}

}  // namespace Orvandel::DeviceDriver::TOLM
