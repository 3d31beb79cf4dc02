#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace Orvandel::Platform {

bool DynamicLibrary::Load(const std::string& name)
{
    // The empty name would open the program itself.
    if (!module && !name.empty())
        module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return IsLoaded();
}

bool DynamicLibrary::LoadSystem(const std::string& name)
{
    return Load(name);  // the dynamic linker never looks into the current folder
}

void DynamicLibrary::Unload()
{
    if (module)
        dlclose(module);
    module = nullptr;
}

void* DynamicLibrary::FindFunction(const std::string& name) const
{
    return module ? dlsym(module, name.c_str()) : nullptr;
}

void* GetModuleFunction(const std::string& functionName, const std::string& moduleName)
{
    void* const module = dlopen(moduleName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    void* const function = dlsym(module, functionName.c_str());
    dlclose(module);
    return function;
}

}  // namespace Orvandel::Platform
