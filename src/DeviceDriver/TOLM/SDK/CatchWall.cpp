#include "DeviceDriver/TOLM/SDK/CatchWall.h"

#include "DeviceDriver/TOLM/SDK/Context.h"
#include "DeviceDriver/TOLM/SDK/ReturnCodes.h"
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"
#include "common/Exceptions.h"
#include "common/Text.h"

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

SDKError ToSDKError(const std::exception_ptr& failure)
{
    try {
        // A failure of another language's runtime leaves nothing to look at.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SDKError& error) {
        return error;
    } catch (const TOLMException& error) {
        return {error.GetErrorCode(), error.what()};
    } catch (const Velmo::Utilities::VelmoException& error) {
        const auto code = static_cast<std::uint32_t>(error.GetCode());
        return {ErrorCode::BadArgument, Concat(error.what(), " (0x", std::hex, std::uppercase, code, ")")};
    } catch (const std::exception& error) {
        return {ErrorCode::Other, error.what()};
    } catch (...) {
    }
    return {ErrorCode::Other, "Unknown Exception occurred"};
}

// The handler's own calls replace the last error, so it is put back afterwards, unless the handler has reset
// the library. The proxy is not kept alive for that: a reset must close the instrument at once.
void TellHandler(const char* function, const SDKError& error)
{
    const std::weak_ptr<TOLMProxy> proxy = ContextManager::Instance().GetContext().GetProxy();
    const auto restoreLastError = [&] {
        if (const auto survivor = proxy.lock())
            survivor->SetLastError(error);
    };
    try {
        GetProxy().ReportError(function, error);
    } catch (const VORA_SDK::Exception&) {
        restoreLastError();
        throw;
    }
    restoreLastError();
}

}  // namespace

TOLMProxy& BeginCall(const char* function, ContextParameters parameters, PreviousError previousError)
{
    Context& context = ContextManager::Instance().GetContext();
    TOLMProxy& proxy = *context.GetProxy();
    if (previousError == PreviousError::Forget)
        proxy.SetLastError({});
    if (parameters.outputCount > 0)
        parameters.rowCount = proxy.CountRows();
    context.Record(function, parameters);
    context.Validate();
    return proxy;
}

std::int32_t ReportFailure(const char* function, const std::exception_ptr& failure)
{
    try {
        const SDKError error = ToSDKError(failure);
        TellHandler(function, error);
        return MapErrorCode(error.GetCode());
    } catch (const std::bad_alloc&) {
        return MapErrorCode(ErrorCode::Other);
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
