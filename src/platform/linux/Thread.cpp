#include "platform/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace Orvandel::Platform {
namespace {

constexpr int kNiceLevelsPerStep = 5;

// Linux keeps a nice level for each thread and takes a thread id where POSIX has a process id.
id_t CallingThread()
{
    return static_cast<id_t>(gettid());
}

}  // namespace

ThreadPriorityGuard::ThreadPriorityGuard(int priority)
    : savedPriority(getpriority(PRIO_PROCESS, CallingThread()))
{
    // Never downwards: without privileges there would be no way back.
    setpriority(PRIO_PROCESS, CallingThread(), std::min(savedPriority, -priority * kNiceLevelsPerStep));
}

ThreadPriorityGuard::~ThreadPriorityGuard()
{
    setpriority(PRIO_PROCESS, CallingThread(), savedPriority);
}

void PeekMessageQueue() {}

}  // namespace Orvandel::Platform
