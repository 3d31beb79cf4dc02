// Loads a dynamic library by name and looks functions up in it. Failures are VelmoExceptions.
#pragma once

#include "platform/DynamicLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmo::Utilities::Library {

using Orvandel::Platform::GetModuleFunction;

// The library is freed when the last owner of its loader goes.
class LibraryLoader {
public:
    class LLImpl {
    public:
        virtual ~LLImpl() = default;

        virtual bool TryLoad() = 0;
        virtual void Load() = 0;
        virtual void Unload() = 0;
        virtual bool IsLoaded() const = 0;
        virtual void SetSearchPaths(std::vector<std::string> paths) = 0;
        virtual void* GetFunction(const std::string& name) const = 0;
    };

    static std::shared_ptr<LibraryLoader> Create(const std::string& libraryName);

    virtual ~LibraryLoader() = default;
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // The list is kept, but loading follows the system's own search order.
    virtual void SetSearchPaths(std::vector<std::string> paths) { impl->SetSearchPaths(std::move(paths)); }

    LLImpl& Implementation() { return *impl; }

protected:
    explicit LibraryLoader(const std::string& libraryName);

private:
    std::shared_ptr<LLImpl> impl;
};

}  // namespace Velmo::Utilities::Library
