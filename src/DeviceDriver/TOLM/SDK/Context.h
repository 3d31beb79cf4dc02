// Everything that lives between two exported calls, and its process-wide owner.
#pragma once

#include "DeviceDriver/TOLM/SDK/ContextParameters.h"

#include <map>
#include <memory>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::SDK {

class TOLMProxy;

class Context {
public:
    Context(std::shared_ptr<TOLMProxy> proxy, std::shared_ptr<ContextParameterValidator> validator);

    // Notes the exported call that is running. The name is a literal, so that a call copies no text.
    void Record(std::string_view function, const ContextParameters& arguments);
    void Validate() const { validator->Validate(*this, parameters); }

    std::string_view GetFunctionName() const { return functionName; }
    const std::shared_ptr<TOLMProxy>& GetProxy() const { return proxy; }

private:
    std::string_view functionName;
    ContextParameters parameters;
    std::shared_ptr<TOLMProxy> proxy;
    std::shared_ptr<ContextParameterValidator> validator;
};

// The manager and its contexts are made on first use, which does not touch the instrument.
class ContextManager {
public:
    static ContextManager& Instance();

    // Destroys the manager with all that it owns, down to the connection, as unloading the library does.
    static void Release();

    Context& GetContext();  // of the current id
    static std::shared_ptr<Context> CreateContext(int id);
    void RemoveContext(int id) { contexts.erase(id); }

private:
    int currentId = 0;  // never changes, so a process has one context
    std::map<int, std::shared_ptr<Context>> contexts;
};

// The proxy of the current context.
TOLMProxy& GetProxy();

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
