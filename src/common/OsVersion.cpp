#include "common/OsVersion.h"

#include "platform/WideText.h"

#include <boost/format.hpp>

#include <array>

namespace Velmo::Utilities {
namespace {

namespace Platform = Orvandel::Platform;
using Platform::Architecture;

constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint32_t kMajorWindows2000 = 5;  // also XP and Server 2003
constexpr std::uint32_t kMajorVista = 6;        // up to Windows 8.1

enum Suite : std::uint16_t {
    Enterprise = 0x0002,
    Datacenter = 0x0080,
    Personal = 0x0200,
    Blade = 0x0400,
    StorageServer = 0x2000,
    ComputeCluster = 0x4000,
    HomeServer = 0x8000,
};

struct ProductName {
    const char* workstation;
    const char* server;
};

constexpr std::array<ProductName, 4> kVistaFamilyByMinor{{
    {"Windows Vista ", "Windows Server 2008 "},
    {"Windows 7 ", "Windows Server 2008 R2 "},
    {"Windows 8 ", "Windows Server 2012 "},
    {"Windows 8.1 ", "Windows Server 2012 R2 "},
}};

struct Edition {
    std::uint32_t productNumber;
    const char* name;
};

constexpr Edition kEditions[] = {
    {1, "Ultimate Edition"},
    {2, "Home Basic Edition"},
    {3, "Home Premium Edition"},
    {4, "Enterprise Edition"},
    {6, "Business Edition"},
    {7, "Standard Edition"},
    {8, "Datacenter Edition"},
    {9, "Small Business Server"},
    {10, "Enterprise Edition"},
    {11, "Starter Edition"},
    {12, "Datacenter Edition (core installation)"},
    {13, "Standard Edition (core installation)"},
    {14, "Enterprise Edition (core installation)"},
    {15, "Enterprise Edition for Itanium-based Systems"},
    {17, "Web Server Edition"},
    {18, "Cluster Server Edition"},
    {25, "Small Business Server Premium Edition"},
    {48, "Professional"},
};

template <typename... Arguments>
std::string Format(const char* pattern, const Arguments&... arguments)
{
    boost::format format(pattern, std::locale::classic());
    return (format % ... % arguments).str();
}

// The name of the first suite that the system has.
std::string FirstOf(const VersionRecord& version, std::initializer_list<std::pair<Suite, const char*>> names,
                    const char* otherwise)
{
    for (const auto& [suite, name] : names) {
        if (version.suiteMask & suite)
            return name;
    }
    return otherwise;
}

std::string DescribeVistaFamily(const OsFacts& facts)
{
    const VersionRecord& version = facts.version;
    std::string text;
    if (version.minorVersion < kVistaFamilyByMinor.size()) {
        const ProductName& name = kVistaFamilyByMinor[version.minorVersion];
        text = version.productType == kWorkstation ? name.workstation : name.server;
    } else {
        text = Format("Windows %1%.%2% (%3%) ", version.majorVersion, version.minorVersion,
                      int{version.productType});
    }
    for (const Edition& edition : kEditions) {
        if (edition.productNumber == facts.productNumber)
            text += edition.name;
    }
    return text;
}

std::string Server2003Edition(const OsFacts& facts)
{
    switch (facts.architecture) {
    case Architecture::Itanium:
        return FirstOf(facts.version,
                       {{Datacenter, "Datacenter Edition for Itanium-based Systems"},
                        {Enterprise, "Enterprise Edition for Itanium-based Systems"}},
                       "");
    case Architecture::X64:
        return FirstOf(facts.version,
                       {{Datacenter, "Datacenter x64 Edition"}, {Enterprise, "Enterprise x64 Edition"}},
                       "Standard x64 Edition");
    default:
        return FirstOf(facts.version,
                       {{ComputeCluster, "Compute Cluster Edition"},
                        {Datacenter, "Datacenter Edition"},
                        {Enterprise, "Enterprise Edition"},
                        {Blade, "Web Edition"}},
                       "Standard Edition");
    }
}

std::string DescribeServer2003(const OsFacts& facts)
{
    const bool workstation = facts.version.productType == kWorkstation;
    std::string text = "Windows Server 2003 R2, ";
    if (!facts.serverSecondRelease) {
        const bool xp64 = workstation && facts.architecture == Architecture::X64;
        text = FirstOf(facts.version,
                       {{StorageServer, "Windows Storage Server 2003"}, {HomeServer, "Windows Home Server"}},
                       xp64 ? "Windows XP Professional x64 Edition" : "Windows Server 2003, ");
    }
    const std::string edition = workstation ? "" : Server2003Edition(facts);
    return text + (edition.empty() || text.ends_with(' ') ? "" : ", ") + edition;
}

std::string DescribeWindows2000(const VersionRecord& version)
{
    if (version.productType == kWorkstation)
        return "Windows 2000 Professional";
    return "Windows 2000 " +
           FirstOf(version, {{Datacenter, "Datacenter Server"}, {Enterprise, "Advanced Server"}}, "Server");
}

OsFacts FactsOf(const VersionRecord& version)
{
    return {version, GetNativeSystemInfoCached().architecture,
            Platform::QueryProductNumber(version.majorVersion, version.minorVersion),
            Platform::QueryIsServerSecondRelease(), Platform::QueryIsWow64Process()};
}

const OsFacts& RunningSystem()
{
    static const OsFacts facts = FactsOf(GetVersionInfo());
    return facts;
}

const char* Separator(const std::string& servicePack)
{
    return servicePack.empty() ? "" : " ";
}

}  // namespace

std::string ServicePackText(const VersionRecord& version)
{
    return Platform::ToNarrowString(version.servicePack);
}

std::string BuildNumberText(const VersionRecord& version)
{
    return std::to_string(version.buildNumber);
}

std::string VersionNumberText(const VersionRecord& version)
{
    return Format("%1%.%2%", version.majorVersion, version.minorVersion);
}

int GetOsBitness(const OsFacts& facts)
{
    // The version number of another system says nothing about the age of Windows.
    const bool asksArchitecture =
        facts.version.majorVersion >= kMajorVista || facts.version.platformId == Platform::kPlatformIdOther;
    if (asksArchitecture && facts.architecture == Architecture::X64)
        return 64;
    if (asksArchitecture && facts.architecture == Architecture::X86)
        return 32;
    return facts.wow64Process ? 64 : 32;
}

std::string GetOsDescription(const OsFacts& facts)
{
    const VersionRecord& version = facts.version;
    if (version.platformId != Platform::kPlatformIdWindowsNt || version.majorVersion < kMajorWindows2000) {
        return Format("Unknown Windows platform %1% (%2%.%3%)", version.platformId, version.majorVersion,
                      version.minorVersion);
    }
    if (version.majorVersion == kMajorVista)
        return DescribeVistaFamily(facts);
    if (version.majorVersion == kMajorWindows2000) {
        switch (version.minorVersion) {
        case 0:
            return DescribeWindows2000(version);
        case 1:
            return "Windows XP " + FirstOf(version, {{Personal, "Home Edition"}}, "Professional");
        case 2:
            return DescribeServer2003(facts);
        default:
            break;
        }
    }
    return Format("Windows %1%.%2% ", version.majorVersion, version.minorVersion);
}

std::string GetOsSummary(const OsFacts& facts)
{
    const std::string servicePack = ServicePackText(facts.version);
    return Format("%1% %2%%3%%4%, %5%-bit", GetOsVendor(), GetOsDescription(facts), Separator(servicePack),
                  servicePack, GetOsBitness(facts));
}

std::string GetOsSummaryWithBuild(const OsFacts& facts)
{
    const std::string servicePack = ServicePackText(facts.version);
    return Format("%1% %2%%3%%4% (Build %5%), %6%-bit", GetOsVendor(), GetOsDescription(facts),
                  Separator(servicePack), servicePack, BuildNumberText(facts.version), GetOsBitness(facts));
}

const VersionRecord& GetVersionInfo()
{
    static const VersionRecord version = Platform::QueryVersionRecord();
    return version;
}

const SystemInfo& GetNativeSystemInfoCached()
{
    static const SystemInfo info = Platform::QueryNativeSystemInfo();
    return info;
}

int GetOsBitness()
{
    return GetOsBitness(RunningSystem());
}

std::string GetOsVendor()
{
    return "Microsoft";
}

std::string GetServicePackText()
{
    return ServicePackText(GetVersionInfo());
}

std::string GetOsBuildText()
{
    return BuildNumberText(GetVersionInfo());
}

std::string GetOsVersionText()
{
    return VersionNumberText(GetVersionInfo());
}

std::string GetOsDescription(const VersionRecord& version)
{
    return GetOsDescription(FactsOf(version));
}

std::string GetOsProductText()
{
    return GetOsDescription(GetVersionInfo());
}

std::string GetOsSummary()
{
    return GetOsSummary(RunningSystem());
}

std::string GetOsSummaryWithBuild()
{
    return GetOsSummaryWithBuild(RunningSystem());
}

}  // namespace Velmo::Utilities
