// Argument checks that are reported together, so that one failure tells everything that was wrong.
#pragma once

#include "common/Exceptions.h"
#include "common/Text.h"

#include <optional>
#include <string>

namespace Orvandel::DeviceDriver::TOLM::Chart {

class ArgumentChecks {
public:
    enum class Report { All, First };

    explicit ArgumentChecks(Report report = Report::All) : report(report) {}

    // A check that does not hold adds the pieces as one line of text.
    template <typename... Pieces>
    ArgumentChecks& Expect(bool holds, ErrorCode code, const Pieces&... pieces)
    {
        if (!holds && (report == Report::All || !lastCode)) {
            text += Concat(pieces..., '\n');
            lastCode = code;
        }
        return *this;
    }

    // The exception has every line, and the code of the last.
    void ThrowIfFailed() const
    {
        if (lastCode)
            throw TOLMException(*lastCode, text);
    }

private:
    Report report;
    std::string text;
    std::optional<ErrorCode> lastCode;
};

// One check that fails at once. Its text is the pieces, and no line feed is added.
template <typename... Pieces>
void Require(bool holds, ErrorCode code, const Pieces&... pieces)
{
    if (!holds)
        throw TOLMException(code, Concat(pieces...));
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
