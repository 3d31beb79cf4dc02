// What the operating system says about itself, in the terms of Windows. Other systems answer with a platform
// id that is not that of Windows.
#pragma once

#include <cstdint>
#include <string>

namespace Orvandel::Platform {

constexpr std::uint32_t kPlatformIdOther = 0;
constexpr std::uint32_t kPlatformIdWindowsNt = 2;

struct VersionRecord {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = kPlatformIdOther;
    std::wstring servicePack;
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0;
};

enum class Architecture : std::uint16_t { X86 = 0, Itanium = 6, X64 = 9, Unknown = 0xFFFF };

struct SystemInfo {
    Architecture architecture = Architecture::Unknown;
};

VersionRecord QueryVersionRecord();
SystemInfo QueryNativeSystemInfo();

// Whether this is a 32-bit process on a 64-bit system.
bool QueryIsWow64Process();

// The edition's number; 0 when the system names none.
std::uint32_t QueryProductNumber(std::uint32_t majorVersion, std::uint32_t minorVersion);

bool QueryIsServerSecondRelease();

}  // namespace Orvandel::Platform
