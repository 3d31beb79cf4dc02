// The frame of an exported function: inside it failures are exceptions, outside it they are return codes.
#pragma once

#include "DeviceDriver/TOLM/SDK/ContextParameters.h"
#include "vora.h"

#include <cstdint>
#include <exception>

namespace Orvandel::DeviceDriver::TOLM::SDK {

class TOLMProxy;

// What a call does with the last error when it starts.
enum class PreviousError { Forget, Keep };

// Records the call and checks its arguments.
TOLMProxy& BeginCall(const char* function, ContextParameters parameters, PreviousError previousError);

// Makes the failure the last error, tells the error handler, and gives the return code. Only a
// VORA_SDK::Exception of the handler is thrown on.
std::int32_t ReportFailure(const char* function, const std::exception_ptr& failure);

// Runs an operation on the proxy as the exported function of that name. The result is the return code.
template <typename Operation>
std::int32_t RunExported(const char* function, const ContextParameters& parameters, Operation&& operation,
                         PreviousError previousError = PreviousError::Forget)
{
    try {
        operation(BeginCall(function, parameters, previousError));
        return VORA_OK;
    } catch (...) {
        return ReportFailure(function, std::current_exception());
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
