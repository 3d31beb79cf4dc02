#include "platform/WideText.h"

#include <locale>

namespace Orvandel::Platform {

std::wstring ToWideString(std::string_view text)
{
    const std::locale locale;
    std::wstring wide(text.size(), L'\0');
    std::use_facet<std::ctype<wchar_t>>(locale).widen(text.data(), text.data() + text.size(), wide.data());
    return wide;
}

std::string ToNarrowString(std::wstring_view text)
{
    const std::locale locale;
    std::string narrow(text.size(), '\0');
    std::use_facet<std::ctype<wchar_t>>(locale).narrow(text.data(), text.data() + text.size(), '\0',
                                                       narrow.data());
    return narrow;
}

}  // namespace Orvandel::Platform
