// Files for tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

// A fresh, empty folder that is the current directory for the object's lifetime.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

// Empty when there is no such file. ReadText drops the CR that Windows writes before each LF.
std::string ReadBytes(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);

void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace TestSupport
