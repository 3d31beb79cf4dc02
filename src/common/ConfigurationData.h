// The option store: typed values by id, in the order in which they were first set.
#pragma once

#include "common/ConfigurationValue.h"
#include "common/Options.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM {

class ConfigurationData {
public:
    using BytePosition = std::vector<std::uint8_t>::iterator;

    ConfigurationData() = default;
    explicit ConfigurationData(std::string name) : name(std::move(name)) {}

    const std::string& GetName() const { return name; }

    bool Contains(OptionId id) const { return Find(id) != nullptr; }
    void Set(OptionId id, ConfigurationValue value);

    // ResourceException when the id is absent.
    const ConfigurationValue& Get(OptionId id) const;
    int GetInt(OptionId id) const { return static_cast<int>(Get(id).GetInt()); }
    float GetFloat(OptionId id) const { return Get(id).GetFloat(); }

    // An integer option as its enumeration. The value need not be one of the enumerators.
    template <typename Choice>
    Choice GetChoice(OptionId id) const
    {
        return static_cast<Choice>(GetInt(id));
    }
    ChartType GetChartType() const { return GetChoice<ChartType>(OptionId::ChartType); }

    // The byte form: for each entry its id, unless omitted, and its value. Both dumps advance `position`.
    std::size_t GetDumpSize(bool omitIds) const;
    void DumpTo(BytePosition& position, bool omitIds, Endian order) const;
    void DumpChecked(BytePosition& position, BytePosition end, bool omitIds, Endian order) const;

private:
    struct Entry {
        OptionId id;
        ConfigurationValue value;
    };

    const Entry* Find(OptionId id) const;

    std::vector<Entry> entries;
    std::string name;
};

std::string MissingDataText(OptionId id);

}  // namespace Orvandel::DeviceDriver::TOLM
