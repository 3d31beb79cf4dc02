/*
 * Holds the calling thread at another priority for the life of a guard object, and touches the
 * thread's message queue.
 */
#include "platform/Thread.h"

#include <windows.h>

namespace Orvandel::Platform {

static_assert(kThreadPriorityHighest == THREAD_PRIORITY_HIGHEST);

// The old priority is read before the body changes it. Both ends act on the current thread, so the
// guard must die on the thread that made it.
ThreadPriorityGuard::ThreadPriorityGuard(int priority) : savedPriority(GetThreadPriority(GetCurrentThread()))
{
    SetThreadPriority(GetCurrentThread(), priority);
}

ThreadPriorityGuard::~ThreadPriorityGuard()
{
    SetThreadPriority(GetCurrentThread(), savedPriority);
}

void PeekMessageQueue()
{
    // Peeking makes Windows create the thread's message queue if it has none; PM_NOREMOVE leaves
    // waiting messages in place.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

}  // namespace Orvandel::Platform
