// The running operating system in words.
#pragma once

#include "platform/SystemQueries.h"

#include <string>

namespace Velmo::Utilities {

using Orvandel::Platform::SystemInfo;
using Orvandel::Platform::VersionRecord;

// All that the wording depends on, so that any system can be described on any other.
struct OsFacts {
    VersionRecord version;
    Orvandel::Platform::Architecture architecture = Orvandel::Platform::Architecture::Unknown;
    std::uint32_t productNumber = 0;
    bool serverSecondRelease = false;
    bool wow64Process = false;
};

std::string ServicePackText(const VersionRecord& version);
std::string BuildNumberText(const VersionRecord& version);
std::string VersionNumberText(const VersionRecord& version);

int GetOsBitness(const OsFacts& facts);
std::string GetOsDescription(const OsFacts& facts);  // product and edition
std::string GetOsSummary(const OsFacts& facts);
std::string GetOsSummaryWithBuild(const OsFacts& facts);

// The same for the running system, which is asked once per process.
const VersionRecord& GetVersionInfo();
const SystemInfo& GetNativeSystemInfoCached();
int GetOsBitness();
std::string GetOsVendor();
std::string GetServicePackText();
std::string GetOsBuildText();
std::string GetOsVersionText();
std::string GetOsDescription(const VersionRecord& version);
std::string GetOsProductText();
std::string GetOsSummary();
std::string GetOsSummaryWithBuild();

}  // namespace Velmo::Utilities
