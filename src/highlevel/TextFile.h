// Reading text files, and taking their lines apart.
#pragma once

#include <string>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

// Byte for byte; empty when the file cannot be read.
std::string ReadFileToString(const std::string& path);

// Each takes the text before the first separator, and the separator, off the line. A line without one stays
// as it is, and the token is empty. A token that does not begin with a number counts as 0.
std::string NextStringToken(std::string& line, char separator);
int NextIntToken(std::string& line, char separator);
float NextFloatToken(std::string& line, char separator);

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
