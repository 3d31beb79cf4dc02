/*
 * Gives a test a folder of its own and moves whole files in and out of memory. The constructor
 * remembers the current directory before it enters the new folder, and the destructor goes back
 * there before it deletes the folder with all its contents.
 */
#include "support/ScratchFolder.h"

#include <fstream>
#include <random>
#include <sstream>

namespace TestSupport {
namespace {

std::string Read(const std::filesystem::path& file, std::ios::openmode mode)
{
    std::ostringstream content;
    // A file that cannot be opened delivers no characters, so the result is empty and nothing
    // throws.
    content << std::ifstream(file, mode).rdbuf();
    return content.str();
}

}  // namespace

ScratchFolder::ScratchFolder() : previous(std::filesystem::current_path())
{
    std::random_device random;
    do {
        // create_directory returns false for a folder that exists, and another number is drawn.
        path = std::filesystem::temp_directory_path() / ("vora-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path));
    std::filesystem::current_path(path);
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code these calls report failures without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::string ReadBytes(const std::filesystem::path& file)
{
    return Read(file, std::ios::binary);
}

std::string ReadText(const std::filesystem::path& file)
{
    return Read(file, std::ios::in);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace TestSupport
