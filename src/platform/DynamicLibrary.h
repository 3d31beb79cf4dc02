// Loading shared libraries at run time.
#pragma once

#include <string>

namespace Orvandel::Platform {

// A loaded library, or none. It is freed with the object.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Unload(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Both keep a library that is already loaded, and answer whether one is loaded now.
    bool Load(const std::string& name);        // by the system's own search order
    bool LoadSystem(const std::string& name);  // never from the application's or the current folder

    void Unload();
    bool IsLoaded() const { return module != nullptr; }

    // Null when the library has no such function or is not loaded.
    void* FindFunction(const std::string& name) const;

private:
    void* module = nullptr;
};

// A function of a module that is already in the process, or null. Loads nothing.
void* GetModuleFunction(const std::string& functionName, const std::string& moduleName);

}  // namespace Orvandel::Platform
