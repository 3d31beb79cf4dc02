#include "DeviceDriver/TOLM/SDK/ContextParameters.h"

#include "DeviceDriver/TOLM/SDK/Context.h"
#include "common/SDKError.h"
#include "common/Text.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

constexpr float kNotWritten = -1000.0f;  // no result can be mistaken for it

}  // namespace

void TOLMContextValidator::Validate(const Context& context, const ContextParameters& parameters) const
{
    const std::string_view function = context.GetFunctionName();
    if (parameters.outputCount > 0) {
        CheckNotNull(parameters.output);
        std::fill_n(parameters.output, parameters.outputCount, kNotWritten);
    } else if (function == "VORA_SetOption") {
        const std::string_view key = ToCheckedString(parameters.firstText);
        CheckResetArgument(key, ToCheckedString(parameters.secondText));
    } else if (function == "VORA_GetOption") {
        ToCheckedString(parameters.firstText);
    } else if (function == "VORA_SetWorkingDirectory") {
        CheckNotNull(parameters.firstText);
    }
}

void CheckNotNull(const void* pointer)
{
    if (pointer == nullptr)
        throw SDKError(ErrorCode::BadArgument, "parameter must not be null");
}

std::string_view ToCheckedString(const char* text)
{
    CheckNotNull(text);
    if (*text == '\0')
        throw SDKError(ErrorCode::BadArgument, "parameter must not be empty");
    return text;
}

void CheckResetArgument(std::string_view key, std::string_view value)
{
    if (key == kResetKey && value != kResetValue)
        throw SDKError(
            ErrorCode::BadArgument,
            Concat("the connected device does not support a reset with argument \"", value, "\"!"));
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
