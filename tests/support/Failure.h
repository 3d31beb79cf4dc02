// Catches what a statement throws, so that a test can compare code and text in one line.
#pragma once

#include "common/Exceptions.h"
#include "common/SDKError.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

namespace TestSupport {

struct Failure {
    static constexpr int kNothingThrown = -1000;
    static constexpr int kStandardException = -1001;

    int code = kNothingThrown;
    std::string text;
};

inline std::ostream& operator<<(std::ostream& stream, const Failure& failure)
{
    if (failure.code == Failure::kNothingThrown)
        return stream << "no failure";
    return stream << failure.code << " " << testing::PrintToString(failure.text);
}

template <typename Statement>
Failure FailureOf(Statement&& statement)
{
    try {
        statement();
    } catch (const Velmo::Utilities::VelmoException& error) {
        return {error.GetCode(), error.what()};
    } catch (const Orvandel::DeviceDriver::TOLM::SDK::SDKError& error) {
        return {static_cast<int>(error.GetCode()), error.GetMessage()};
    } catch (const std::exception& error) {
        return {Failure::kStandardException, error.what()};
    }
    return {};
}

// Codes are plain numbers here: applications rely on the numbers, so the tests pin them.
inline testing::Matcher<const Failure&> Is(int code, const testing::Matcher<std::string>& text = testing::_)
{
    return testing::AllOf(testing::Field("code", &Failure::code, code),
                          testing::Field("text", &Failure::text, text));
}

}  // namespace TestSupport

// EXPECT_FAILS(statement, code) or EXPECT_FAILS(statement, code, text or text matcher)
#define EXPECT_FAILS(statement, ...)                                                                         \
    EXPECT_THAT(TestSupport::FailureOf([&] { statement; }), TestSupport::Is(__VA_ARGS__))
