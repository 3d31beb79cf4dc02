#include "platform/SystemQueries.h"

#include <sys/utsname.h>

#include <charconv>
#include <string_view>

namespace Orvandel::Platform {

VersionRecord QueryVersionRecord()
{
    VersionRecord record;
    utsname system{};
    if (uname(&system) != 0)
        return record;

    // The kernel's release begins like "6.1.0".
    const std::string_view release = system.release;
    const char* position = release.data();
    const char* const end = position + release.size();
    for (std::uint32_t* number : {&record.majorVersion, &record.minorVersion, &record.buildNumber}) {
        position = std::from_chars(position, end, *number).ptr;
        if (position == end || *position++ != '.')
            break;
    }
    return record;
}

SystemInfo QueryNativeSystemInfo()
{
    // The architecture only serves to tell 64 bits from 32.
    return {sizeof(void*) == sizeof(std::uint64_t) ? Architecture::X64 : Architecture::X86};
}

bool QueryIsWow64Process()
{
    return false;
}

std::uint32_t QueryProductNumber(std::uint32_t /*majorVersion*/, std::uint32_t /*minorVersion*/)
{
    return 0;
}

bool QueryIsServerSecondRelease()
{
    return false;
}

}  // namespace Orvandel::Platform
