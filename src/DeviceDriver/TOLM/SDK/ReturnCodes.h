// From the library's error codes to the few return codes of the exported functions.
#pragma once

#include "common/ErrorCode.h"

#include <cstdint>

namespace Orvandel::DeviceDriver::TOLM::SDK {

std::int32_t MapErrorCode(ErrorCode code);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
