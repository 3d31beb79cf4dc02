/*
 * Turns the version numbers into text, either all in one line or one by one for an option key that
 * matches a table name exactly; TOLMProxy::GetOption relies on the empty result to try its other
 * keys.
 */
#include "DeviceDriver/TOLM/SDK/Version.h"

#include "common/Text.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

// The other three numbers are the project's version, which the build hands in.
constexpr int kBuild = 5123;

// A row added here is at once a new key, since GetVersionOption searches the table by name.
constexpr std::pair<std::string_view, int> kVersionNumbers[] = {
    {"VersionMajor", VORA_VERSION_MAJOR},
    {"VersionMinor", VORA_VERSION_MINOR},
    {"VersionRevision", VORA_VERSION_REVISION},
    {"VersionBuild", kBuild},
};

}  // namespace

std::string GetVersionText()
{
    return Concat("Version ", VORA_VERSION_MAJOR, ".", VORA_VERSION_MINOR, ".", VORA_VERSION_REVISION,
                  "  Build ", kBuild);
}

std::string GetVersionOption(std::string_view key)
{
    if (key == "Version")
        return GetVersionText();
    for (const auto& [name, number] : kVersionNumbers) {
        if (key == name)
            return Concat(number);
    }
    return {};
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
