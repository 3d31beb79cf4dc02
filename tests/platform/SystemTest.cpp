// The real clock, the calling thread's priority, the text conversions and the reading of file names of the
// platform layer.
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "platform/WideText.h"
#include "support/ScratchFolder.h"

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

#ifdef _WIN32
// The bytes of a text in the ANSI code page, and the text that this code page reads in some bytes.
std::string InCodePage(const std::wstring& text)
{
    std::string bytes(text.size() * 2, '\0');
    BOOL lost = FALSE;
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                            bytes.data(), static_cast<int>(bytes.size()), nullptr, &lost)));
    return lost ? std::string() : bytes;
}

std::wstring ReadInCodePage(const std::string& bytes)
{
    std::wstring text(bytes.size(), L'\0');
    text.resize(
        static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                     text.data(), static_cast<int>(text.size()))));
    return text;
}
#endif

// A u with two dots is one byte in a Western code page and two in UTF-8, which that code page reads as two
// other letters.
TEST(FilePath, IsReadInTheCodePageOrAsUtf8WhereOnlyThatFolderExists)
{
    const TestSupport::ScratchFolder scratch;
    const std::string utf8 = "Protokolle \xC3\xBC";
#ifdef _WIN32
    const std::filesystem::path meant = L"Protokolle \u00fc";
    const std::string ansi = InCodePage(meant.native());
    ASSERT_NE(ansi, "") << "a code page without the letter, code page " << GetACP();
    const std::filesystem::path misread = ReadInCodePage(utf8);
#else
    const std::string ansi = utf8;
    const std::filesystem::path meant = utf8;
    const std::filesystem::path misread = utf8;
#endif
    std::filesystem::create_directory(meant);
    EXPECT_EQ(FilePath(ansi + kPathSeparator + "Log_Trace.txt"), meant / "Log_Trace.txt");
    EXPECT_EQ(FilePath(utf8 + kPathSeparator + "Log_Trace.txt"), meant / "Log_Trace.txt");
    EXPECT_EQ(FilePath("Log_Trace.txt"), "Log_Trace.txt");

    std::filesystem::create_directory(misread);
    EXPECT_EQ(FilePath(utf8 + kPathSeparator + "Log_Trace.txt"), misread / "Log_Trace.txt");
}

}  // namespace
}  // namespace Orvandel::Platform
