#include "platform/Clock.h"

#include <thread>

namespace Orvandel::Platform {

void Sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

std::chrono::microseconds Now()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now);
}

}  // namespace Orvandel::Platform
