// The arguments of the running exported call, and the checks that they pass before the proxy sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::SDK {

class Context;

// What a function does not take stays zero.
struct ContextParameters {
    const char* firstText = nullptr;   // an option's key, or a folder
    const char* secondText = nullptr;  // an option's value
    std::uint32_t row = 0;             // or the flag of VORA_TriggerMeasurement
    std::uint32_t rowCount = 0;        // the rows that a getter can choose from
    std::uint32_t* filterIndex = nullptr;
    float* output = nullptr;
    std::size_t outputCount = 0;
};

// Accepts everything.
class ContextParameterValidator {
public:
    virtual ~ContextParameterValidator() = default;

    virtual void Validate(const Context&, const ContextParameters&) const {}
};

// Marks the output buffer as not yet written, then refuses bad arguments with an SDKError.
class TOLMContextValidator : public ContextParameterValidator {
public:
    void Validate(const Context& context, const ContextParameters& parameters) const override;
};

void CheckNotNull(const void* pointer);
std::string_view ToCheckedString(const char* text);  // neither null nor empty
void CheckResetArgument(std::string_view key, std::string_view value);

// The option that resets the library, and its only value.
constexpr std::string_view kResetKey = "Reset";
constexpr std::string_view kResetValue = "All";

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
