// Character-by-character conversion between narrow and wide text, by the process's global locale.
#pragma once

#include <string>
#include <string_view>

namespace Orvandel::Platform {

std::wstring ToWideString(std::string_view text);

// A character without a narrow form becomes the byte 0.
std::string ToNarrowString(std::wstring_view text);

}  // namespace Orvandel::Platform
