#include "platform/DynamicLibrary.h"

#include "platform/WideText.h"

#include <windows.h>

namespace Orvandel::Platform {
namespace {

void* Resolve(void* module, const std::string& name)
{
    if (!module)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name.c_str()));
}

}  // namespace

bool DynamicLibrary::Load(const std::string& name)
{
    if (!module)
        module = LoadLibraryW(ToWideString(name).c_str());
    return IsLoaded();
}

bool DynamicLibrary::LoadSystem(const std::string& name)
{
    if (!module)
        module = LoadLibraryExW(ToWideString(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return IsLoaded();
}

void DynamicLibrary::Unload()
{
    if (module)
        FreeLibrary(static_cast<HMODULE>(module));
    module = nullptr;
}

void* DynamicLibrary::FindFunction(const std::string& name) const
{
    return Resolve(module, name);
}

void* GetModuleFunction(const std::string& functionName, const std::string& moduleName)
{
    return Resolve(GetModuleHandleW(ToWideString(moduleName).c_str()), functionName);
}

}  // namespace Orvandel::Platform
