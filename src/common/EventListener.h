// The receiver of an instrument's events.
#pragma once

#include <cstdint>

namespace Orvandel::DeviceDriver::Generic {

class EventListener {
public:
    virtual ~EventListener() = default;

    virtual void OnEvent(const void* sender, std::uint32_t event) = 0;
};

}  // namespace Orvandel::DeviceDriver::Generic
