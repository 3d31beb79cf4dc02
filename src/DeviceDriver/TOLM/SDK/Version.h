// The library's version, as the option keys tell it.
#pragma once

#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::SDK {

std::string GetVersionText();

// Empty for a key that is no version key.
std::string GetVersionOption(std::string_view key);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
