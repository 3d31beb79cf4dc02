#include "platform/Path.h"

#include <optional>
#include <system_error>

#include <windows.h>

namespace Orvandel::Platform {
namespace {

// Nothing where the bytes are not valid in the code page, as far as the flags ask it to check.
std::optional<std::wstring> Decode(const std::string& name, UINT codePage, DWORD flags)
{
    if (name.empty())
        return std::wstring();
    const int length = static_cast<int>(name.size());
    const int wideLength = MultiByteToWideChar(codePage, flags, name.data(), length, nullptr, 0);
    if (wideLength == 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, flags, name.data(), length, wide.data(), wideLength);
    return wide;
}

bool FolderExists(const std::filesystem::path& file)
{
    std::error_code ignored;
    return std::filesystem::is_directory(file.has_parent_path() ? file.parent_path() : ".", ignored);
}

}  // namespace

std::filesystem::path FilePath(const std::string& name)
{
    const std::filesystem::path ansi = Decode(name, CP_ACP, 0).value_or(std::wstring());
    if (FolderExists(ansi))
        return ansi;
    const std::optional<std::wstring> utf8 = Decode(name, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (utf8 && FolderExists(*utf8))
        return *utf8;
    return ansi;
}

}  // namespace Orvandel::Platform
