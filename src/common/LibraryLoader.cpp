#include "common/LibraryLoader.h"

#include "common/Exceptions.h"

namespace Velmo::Utilities::Library {
namespace {

constexpr int kCannotLoad = 0x1003001;
constexpr int kNotLoaded = 0x1003002;
constexpr int kCannotResolve = 0x1003003;

// Named after the library's home; through the platform layer it serves Linux as well.
class LibraryLoader_Win : public LibraryLoader::LLImpl {
public:
    explicit LibraryLoader_Win(std::string libraryName) : libraryName(std::move(libraryName)) {}

    bool TryLoad() override { return module.Load(libraryName); }
    void Unload() override { module.Unload(); }
    bool IsLoaded() const override { return module.IsLoaded(); }
    void SetSearchPaths(std::vector<std::string> paths) override { searchPaths = std::move(paths); }

    void Load() override
    {
        if (!TryLoad())
            throw VelmoException(kCannotLoad, "Can't load library " + libraryName);
    }

    void* GetFunction(const std::string& name) const override
    {
        if (!IsLoaded())
            throw VelmoException(kNotLoaded, "Library not loaded.");
        void* const function = module.FindFunction(name);
        if (!function)
            throw VelmoException(kCannotResolve, "Can't resolve function " + name);
        return function;
    }

private:
    std::string libraryName;
    Orvandel::Platform::DynamicLibrary module;
    std::vector<std::string> searchPaths;
};

class concrete_LibraryLoader : public LibraryLoader {
public:
    explicit concrete_LibraryLoader(const std::string& libraryName) : LibraryLoader(libraryName) {}
};

}  // namespace

LibraryLoader::LibraryLoader(const std::string& libraryName)
    : impl(std::make_shared<LibraryLoader_Win>(libraryName))
{
}

std::shared_ptr<LibraryLoader> LibraryLoader::Create(const std::string& libraryName)
{
    return std::make_shared<concrete_LibraryLoader>(libraryName);
}

}  // namespace Velmo::Utilities::Library
