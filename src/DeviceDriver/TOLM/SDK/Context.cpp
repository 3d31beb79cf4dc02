#include "DeviceDriver/TOLM/SDK/Context.h"

#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"

#include <utility>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

constinit std::shared_ptr<ContextManager> manager;

}  // namespace

Context::Context(std::shared_ptr<TOLMProxy> proxy, std::shared_ptr<ContextParameterValidator> validator)
    : proxy(std::move(proxy)), validator(std::move(validator))
{
}

void Context::Record(std::string_view function, const ContextParameters& arguments)
{
    functionName = function;
    parameters = arguments;
}

ContextManager& ContextManager::Instance()
{
    if (!manager)
        manager = std::make_shared<ContextManager>();
    return *manager;
}

void ContextManager::Release()
{
    manager.reset();
}

Context& ContextManager::GetContext()
{
    auto entry = contexts.find(currentId);
    if (entry == contexts.end())
        entry = contexts.emplace(currentId, CreateContext(currentId)).first;
    return *entry->second;
}

std::shared_ptr<Context> ContextManager::CreateContext(int id)
{
    return std::make_shared<Context>(std::make_shared<TOLMProxy>(static_cast<std::uint32_t>(id)),
                                     std::make_shared<TOLMContextValidator>());
}

TOLMProxy& GetProxy()
{
    return *ContextManager::Instance().GetContext().GetProxy();
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
