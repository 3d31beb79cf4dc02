// The error value of the exported interface.
#pragma once

#include "common/ErrorCode.h"

#include <string>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::SDK {

// Thrown by value and kept as the last error. It is no standard exception, so no command wraps it.
class SDKError {
public:
    SDKError() = default;
    SDKError(ErrorCode code, std::string message) : code(code), message(std::move(message)) {}
    SDKError(const SDKError&) = default;
    SDKError& operator=(const SDKError&) = default;
    virtual ~SDKError() = default;

    ErrorCode GetCode() const { return code; }
    std::string GetMessage() const { return message; }

private:
    ErrorCode code = ErrorCode::NoError;
    std::string message;
};

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
