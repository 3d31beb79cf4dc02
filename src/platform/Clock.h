// Every pause and elapsed time of the library. The implementation is chosen at link time: the system's
// clock, or the virtual instrument's.
#pragma once

#include <chrono>

namespace Orvandel::Platform {

// Blocks the calling thread.
void Sleep(std::chrono::milliseconds duration);

// The time since some fixed moment. It never runs backwards, whatever happens to the calendar clock.
std::chrono::microseconds Now();

}  // namespace Orvandel::Platform
