// How the system writes file paths, and how it reads the names that an application gives.
#pragma once

#include <filesystem>
#include <string>

namespace Orvandel::Platform {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The file that a name of 8-bit text stands for. On Linux its bytes are the name. On Windows it is read in
// the ANSI code page, as the system's own 8-bit file functions read it; where the folder that this reading
// names does not exist and the name is valid UTF-8, which an application may well hand over, it is read as
// UTF-8 if that folder does. A name that is plain ASCII reads the same both ways.
std::filesystem::path FilePath(const std::string& name);

}  // namespace Orvandel::Platform
