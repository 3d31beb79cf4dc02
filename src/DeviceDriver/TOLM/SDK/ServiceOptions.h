// The option keys 24100 to 24199, with which service and production check an instrument.
#pragma once

#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::SDK {

class TOLMProxy;

// Only the number with which the key begins counts.
bool IsServiceOptionKey(std::string_view key);

// Runs the key's procedure; a key without one answers "no". A defect is a TOLMException.
std::string GetServiceOption(std::string_view key, TOLMProxy& proxy);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
