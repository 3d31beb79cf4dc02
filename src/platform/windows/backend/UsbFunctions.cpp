/*
 * Fills a table of SetupAPI and WinUSB function pointers by name and hands it to the callers that
 * reach USB devices. A replacement table, when set, is returned instead, and then no system
 * library is touched. The table comes back whole or not at all: one failed library or name makes
 * the result null.
 */
#include "platform/windows/backend/UsbFunctions.h"

#include "platform/DynamicLibrary.h"

namespace Orvandel::Platform {
namespace {

const UsbFunctions* replacement = nullptr;

template <typename Function>
bool Find(const DynamicLibrary& library, const char* name, Function& function)
{
    // The cast takes the type of the table's own member, so a name paired with the wrong member
    // would still compile and then be called with the wrong signature.
    function = reinterpret_cast<Function>(library.FindFunction(name));
    return function != nullptr;
}

struct SystemUsb {
    DynamicLibrary setupApi;
    DynamicLibrary winUsb;
    // These two come straight from the linked system library and need no lookup.
    UsbFunctions functions{.createFile = CreateFileW, .closeHandle = CloseHandle};

    bool Load()
    {
        // The chain stops at the first failure. Members found before it stay filled in, but
        // GetUsbFunctions then returns null, so a half-filled table never gets out.
        return setupApi.LoadSystem("setupapi.dll") && winUsb.LoadSystem("winusb.dll") &&
               Find(setupApi, "SetupDiGetClassDevsW", functions.getClassDevs) &&
               Find(setupApi, "SetupDiEnumDeviceInterfaces", functions.enumDeviceInterfaces) &&
               Find(setupApi, "SetupDiGetDeviceInterfaceDetailW", functions.getDeviceInterfaceDetail) &&
               Find(setupApi, "SetupDiDestroyDeviceInfoList", functions.destroyDeviceInfoList) &&
               Find(winUsb, "WinUsb_Initialize", functions.initialize) &&
               Find(winUsb, "WinUsb_Free", functions.free) &&
               Find(winUsb, "WinUsb_SetCurrentAlternateSetting", functions.setCurrentAlternateSetting) &&
               Find(winUsb, "WinUsb_QueryPipe", functions.queryPipe) &&
               Find(winUsb, "WinUsb_SetPipePolicy", functions.setPipePolicy) &&
               Find(winUsb, "WinUsb_ControlTransfer", functions.controlTransfer) &&
               Find(winUsb, "WinUsb_ReadPipe", functions.readPipe) &&
               Find(winUsb, "WinUsb_WritePipe", functions.writePipe) &&
               Find(winUsb, "WinUsb_AbortPipe", functions.abortPipe) &&
               Find(winUsb, "WinUsb_ResetPipe", functions.resetPipe);
    }
};

}  // namespace

const UsbFunctions* GetUsbFunctions()
{
    if (replacement)
        return replacement;
    // Never freed: a connection may still be closed while our own library is being unloaded.
    static auto* const system = new SystemUsb;
    // Load runs at each call that reaches this line, so a failure is not remembered and the next
    // call tries again.
    return system->Load() ? &system->functions : nullptr;
}

void ReplaceUsbFunctions(const UsbFunctions* functions)
{
    // The pointer is kept, not the table, so the caller's table must outlive its use here.
    replacement = functions;
}

}  // namespace Orvandel::Platform
