/*
 * Checks the operating system descriptions against made-up version facts and then against the
 * running system, and takes a library loader through its states: not loaded, loaded, unloaded. The
 * made-up facts come from one helper, so the expected texts do not depend on the machine; the
 * other checks use the real system and its C library.
 */
#include "common/LibraryLoader.h"
#include "common/OsVersion.h"
#include "support/Failure.h"

namespace Velmo::Utilities {
namespace {

using Orvandel::Platform::Architecture;

constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kServer = 3;

OsFacts Windows(std::uint32_t major, std::uint32_t minor, std::uint8_t type, std::uint16_t suites = 0,
                std::uint32_t product = 0, Architecture architecture = Architecture::X64)
{
    // Build 7601, platform 2 and an empty service pack are fixed here; a test that needs other
    // values overwrites them in the result.
    return {{major, minor, 7601, 2, L"", suites, type}, architecture, product};
}

TEST(OsVersion, NamesProductAndEdition)
{
    OsFacts secondRelease = Windows(5, 2, kServer, 0x0002);
    secondRelease.serverSecondRelease = true;
    OsFacts windows98 = Windows(4, 10, kWorkstation);
    windows98.version.platformId = 1;

    // Versions 5.x take their edition from the suite bits, 6.3 from the product number. A version
    // without a name shows its numbers, followed for type 3 by the type in brackets, and ends in a
    // blank even when a product is given: 10.0 with product 48 gives "Windows 10.0 ".
    const std::pair<OsFacts, const char*> cases[] = {
        {windows98, "Unknown Windows platform 1 (4.10)"},
        {Windows(5, 0, kServer, 0x0002), "Windows 2000 Advanced Server"},
        {Windows(5, 1, kWorkstation, 0x0200), "Windows XP Home Edition"},
        {Windows(5, 2, kWorkstation), "Windows XP Professional x64 Edition"},
        {Windows(5, 2, kServer, 0x0400, 0, Architecture::X86), "Windows Server 2003, Web Edition"},
        {Windows(5, 2, kServer, 0x2000), "Windows Storage Server 2003, Standard x64 Edition"},
        {secondRelease, "Windows Server 2003 R2, Enterprise x64 Edition"},
        {Windows(6, 3, kServer, 0, 7), "Windows Server 2012 R2 Standard Edition"},
        {Windows(6, 4, kServer, 0, 5), "Windows 6.4 (3) "},
        {Windows(10, 0, kWorkstation, 0, 48), "Windows 10.0 "},
    };
    for (const auto& [facts, text] : cases)
        EXPECT_EQ(GetOsDescription(facts), text);
}

TEST(OsVersion, SummariesAddServicePackBuildAndBitness)
{
    OsFacts seven = Windows(6, 1, kWorkstation, 0, 1);
    seven.version.servicePack = L"Service Pack 1";
    EXPECT_EQ(GetOsSummaryWithBuild(seven),
              "Microsoft Windows 7 Ultimate Edition Service Pack 1 (Build 7601), 64-bit");
    EXPECT_EQ(GetOsSummary(Windows(6, 2, kWorkstation, 0, 48)), "Microsoft Windows 8 Professional, 64-bit");
    // The helper's default architecture is X64, yet 5.2 counts as 32-bit here, while the 6.1 and
    // 6.2 summaries above say 64-bit.
    EXPECT_EQ(GetOsBitness(Windows(5, 2, kServer)), 32);
}

TEST(OsVersion, DescribesTheRunningSystem)
{
    EXPECT_THAT(GetOsProductText(),
                testing::StartsWith(ON_WINDOWS ? "Windows " : "Unknown Windows platform 0"));
    EXPECT_GT(GetVersionInfo().majorVersion, 0u);
    // Holds only where the tests run on a 64-bit system.
    EXPECT_EQ(GetOsBitness(), 64);
}

TEST(LibraryLoader, ResolvesFunctionsOnlyWhileLoaded)
{
    const char* const name = ON_WINDOWS ? "msvcrt.dll" : "libc.so.6";
    const auto loader = Library::LibraryLoader::Create(name);
    auto& library = loader->Implementation();
    EXPECT_FAILS(library.GetFunction("abs"), 0x1003002, "Library not loaded.");

    library.Load();
    library.Load();  // keeps the library that it has
    // The address comes back untyped, so the cast must match the C signature of abs.
    EXPECT_EQ(reinterpret_cast<int (*)(int)>(library.GetFunction("abs"))(-3), 3);
    EXPECT_EQ(Library::GetModuleFunction("abs", name), library.GetFunction("abs"));
    EXPECT_FAILS(library.GetFunction("none"), 0x1003003, "Can't resolve function none");

    library.Unload();
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_FAILS(library.GetFunction("abs"), 0x1003002, "Library not loaded.");
    EXPECT_FAILS(Library::LibraryLoader::Create("absent")->Implementation().Load(), 0x1003001,
                 "Can't load library absent");
    // Here an absent library gives a null pointer, where Load reports a failure.
    EXPECT_EQ(Library::GetModuleFunction("abs", "absent"), nullptr);
}

}  // namespace
}  // namespace Velmo::Utilities
