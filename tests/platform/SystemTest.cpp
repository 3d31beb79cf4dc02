// The real clock, the calling thread's priority and the text conversions of the platform layer.
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/WideText.h"

#include <gmock/gmock.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Orvandel::Platform {
namespace {

using namespace std::chrono_literals;

// On the Windows scale, or as a Linux nice level, where less means sooner.
int PriorityOfThisThread()
{
#ifdef _WIN32
    return GetThreadPriority(GetCurrentThread());
#else
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
#endif
}

TEST(Clock, PausesForTheTimeAsked)
{
    const auto start = Now();
    Sleep(20ms);
    const auto elapsed = Now() - start;
    EXPECT_GE(elapsed, 20ms);
    EXPECT_LT(elapsed, 5s);  // a shared machine is slow, but not a thousand times
}

TEST(ThreadPriority, IsRaisedAtBestAndAlwaysRestored)
{
    const int before = PriorityOfThisThread();
    {
        const ThreadPriorityGuard guard(kThreadPriorityHighest);
#ifdef _WIN32
        EXPECT_EQ(PriorityOfThisThread(), THREAD_PRIORITY_HIGHEST);
#else
        // Without privileges Linux refuses the change, and the thread goes on as it was.
        EXPECT_LE(PriorityOfThisThread(), before);
#endif
    }
    EXPECT_EQ(PriorityOfThisThread(), before);
}

TEST(WideText, ConvertsCharacterByCharacter)
{
    EXPECT_EQ(ToWideString("kernel32.dll"), L"kernel32.dll");
    EXPECT_EQ(ToNarrowString(L"Pack 1"), "Pack 1");
#ifndef _WIN32
    // Windows narrows this one to a look-alike; Linux has no narrow form for it in the classic locale.
    EXPECT_EQ(ToNarrowString(L"Pack \u0100"), std::string("Pack \0", 6));
#endif
}

}  // namespace
}  // namespace Orvandel::Platform
