// The library's exception family, and the two ways in which a failure is handled on its way up.
#pragma once

#include "common/ErrorCode.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace Velmo::Utilities {

// The root of the family: a text and a code.
class VelmoException : public std::runtime_error {
public:
    VelmoException(int code, const std::string& text) : std::runtime_error(text), code(code) {}

    int GetCode() const { return code; }

protected:
    static constexpr int kNoCode = -1;

private:
    int code;
};

}  // namespace Velmo::Utilities

// A failure of the device, scan or measurement code. Only this branch of the family keeps its own code up to
// the application.
class TOLMException : public Velmo::Utilities::VelmoException {
public:
    using ErrorCode = Orvandel::DeviceDriver::TOLM::ErrorCode;

    TOLMException(ErrorCode code, const std::string& text) : VelmoException(static_cast<int>(code), text) {}

    ErrorCode GetErrorCode() const { return static_cast<ErrorCode>(GetCode()); }
};

// The USB driver or the operating system failed.
class OSException : public Velmo::Utilities::VelmoException {
public:
    explicit OSException(const std::string& text) : VelmoException(kNoCode, text) {}
};

// Something is missing or has the wrong size.
class ResourceException : public Velmo::Utilities::VelmoException {
public:
    explicit ResourceException(const std::string& text) : VelmoException(kNoCode, text) {}
};

// A configuration value has the wrong type.
class RuntimeException : public Velmo::Utilities::VelmoException {
public:
    explicit RuntimeException(const std::string& text) : VelmoException(kNoCode, text) {}
};

namespace Orvandel::DeviceDriver::TOLM {

namespace LowLevel {

// The serial link failed.
class CommunicationException : public TOLMException {
public:
    using TOLMException::TOLMException;
};

}  // namespace LowLevel

// Runs a step and gives any failure of it the step's code, with the step's text in front of the cause. The
// application thus reads the outermost operation first and the root cause last. `text` is a text, or a
// function that builds one once the step has failed.
template <typename Text, typename Step>
decltype(auto) WrapFailure(ErrorCode code, const Text& text, Step&& step)
{
    try {
        return step();
    } catch (const std::exception& cause) {
        if constexpr (std::is_invocable_v<Text>)
            throw TOLMException(code, text() + cause.what());
        else
            throw TOLMException(code, std::string(text) + cause.what());
    }
}

// Runs a step whose failure must not hide a more important one, as in a clean-up. True when it succeeded.
template <typename Step>
bool BestEffort(Step&& step) noexcept
{
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM
