/*
 * Asks Windows for its version, native processor architecture, WOW64 state, product number and
 * server release, and returns plain values. Some functions are looked up by name on each call, and
 * where a lookup gives null the query falls back to GetSystemInfo, false or 0. No state is kept
 * between calls.
 */
#include "platform/SystemQueries.h"

#include "platform/DynamicLibrary.h"

#include <windows.h>

namespace Orvandel::Platform {
namespace {

// These functions came with later versions of Windows, so they are looked up by name.
template <typename Function>
Function* Find(const char* name, const char* module = "kernel32.dll")
{
    return reinterpret_cast<Function*>(GetModuleFunction(name, module));
}

}  // namespace

VersionRecord QueryVersionRecord()
{
    OSVERSIONINFOEXW info{};
    // GetVersionExW tells the extended structure from the shorter OSVERSIONINFOW by this size, so
    // it must be set before the call.
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId,
            info.szCSDVersion,   info.wSuiteMask,     info.wProductType};
}

SystemInfo QueryNativeSystemInfo()
{
    SYSTEM_INFO info{};
    // In a 32-bit process on 64-bit Windows, GetSystemInfo describes the emulated processor; this
    // one describes the real one.
    if (const auto getNative = Find<void WINAPI(SYSTEM_INFO*)>("GetNativeSystemInfo"))
        getNative(&info);
    else
        GetSystemInfo(&info);
    return {static_cast<Architecture>(info.wProcessorArchitecture)};
}

bool QueryIsWow64Process()
{
    const auto isWow64 = Find<BOOL WINAPI(HANDLE, BOOL*)>("IsWow64Process");
    BOOL answer = FALSE;
    // The answer counts only when the function was found and its call succeeded.
    return isWow64 && isWow64(GetCurrentProcess(), &answer) && answer;
}

std::uint32_t QueryProductNumber(std::uint32_t majorVersion, std::uint32_t minorVersion)
{
    const auto getProduct = Find<BOOL WINAPI(DWORD, DWORD, DWORD, DWORD, DWORD*)>("GetProductInfo");
    DWORD product = 0;
    return getProduct && getProduct(majorVersion, minorVersion, 0, 0, &product) ? product : 0;
}

bool QueryIsServerSecondRelease()
{
    const auto getMetrics = Find<int WINAPI(int)>("GetSystemMetrics", "User32.dll");
    return getMetrics && getMetrics(SM_SERVERR2) != 0;
}

}  // namespace Orvandel::Platform
