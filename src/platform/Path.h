// How the system writes file paths.
#pragma once

namespace Orvandel::Platform {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

}  // namespace Orvandel::Platform
