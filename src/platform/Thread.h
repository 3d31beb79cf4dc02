// What the library does to the calling thread while it talks to the instrument.
#pragma once

namespace Orvandel::Platform {

// Priorities on the Windows scale; on Linux one step is five nice levels.
constexpr int kThreadPriorityHighest = 2;

// Runs the calling thread at another priority for the guard's lifetime. A system that refuses the change
// (Linux does, without privileges) is no error.
class ThreadPriorityGuard {
public:
    explicit ThreadPriorityGuard(int priority);
    ~ThreadPriorityGuard();
    ThreadPriorityGuard(const ThreadPriorityGuard&) = delete;
    ThreadPriorityGuard& operator=(const ThreadPriorityGuard&) = delete;

private:
    int savedPriority;  // in the system's own unit
};

// Looks at the thread's message queue without removing anything, so that Windows does not mark the
// application as hung during a long transfer. Other systems have no such queue.
void PeekMessageQueue();

}  // namespace Orvandel::Platform
