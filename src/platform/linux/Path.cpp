#include "platform/Path.h"

namespace Orvandel::Platform {

std::filesystem::path FilePath(const std::string& name)
{
    return name;
}

}  // namespace Orvandel::Platform
