/*
 * Reads a whole file into a string and takes a line apart from its front; the number readers go
 * through the string one, so they shorten the line in the same way.
 */
#include "highlevel/TextFile.h"

#include "common/Text.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

std::string ReadFileToString(const std::string& path)
{
    std::ostringstream content;
    // A file that cannot be opened inserts nothing, which leaves the result empty.
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return std::move(content).str();
}

std::string NextStringToken(std::string& line, char separator)
{
    const std::size_t end = line.find(separator);
    if (end == std::string::npos)
        return {};
    std::string token = line.substr(0, end);
    // The separator goes too: with ';', "12;7" yields "12" and leaves "7".
    line.erase(0, end + 1);
    return token;
}

int NextIntToken(std::string& line, char separator)
{
    return LeadingInt(NextStringToken(line, separator));
}

float NextFloatToken(std::string& line, char separator)
{
    return static_cast<float>(LeadingDouble(NextStringToken(line, separator)));
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
