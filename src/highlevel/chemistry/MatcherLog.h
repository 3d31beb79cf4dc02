// One entry of the control-strip matcher's log.
#pragma once

#include "common/Logger.h"
#include "common/Text.h"

#include <concepts>
#include <ranges>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

// Collects what is streamed into it, and writes that with a line end when it goes out of scope.
class MatcherLog {
public:
    MatcherLog() = default;
    MatcherLog(const MatcherLog&) = delete;
    MatcherLog& operator=(const MatcherLog&) = delete;

    ~MatcherLog() { Logger::Instance().Log(LogfileType::ControlStripMatcher, line, '\n'); }

    template <typename Value>
    MatcherLog& operator<<(const Value& value)
    {
        if (enabled)
            Append(value);
        return *this;
    }

private:
    static constexpr int kExactDigits = 17;

    void Append(std::string_view text) { line += text; }
    void Append(double number) { line += FormatGeneral(number, kExactDigits); }
    void Append(std::integral auto number) { line += Concat(number); }

    // The elements of a list are joined by commas; a list of lists has one to a line.
    template <std::ranges::range List>
    requires(!std::convertible_to<List, std::string_view>) void Append(const List& list)
    {
        std::string_view separator;
        for (const auto& element : list) {
            Append(separator);
            Append(element);
            separator = std::ranges::range<decltype(element)> ? "\n" : ", ";
        }
    }

    const bool enabled = Logger::Instance().IsEnabled(LogfileType::ControlStripMatcher);
    std::string line;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
