// The system functions through which the Windows back end reaches USB devices.
#pragma once

#include <windows.h>

#include <setupapi.h>
#include <winusb.h>

namespace Orvandel::Platform {

struct UsbFunctions {
    decltype(&SetupDiGetClassDevsW) getClassDevs = nullptr;
    decltype(&SetupDiEnumDeviceInterfaces) enumDeviceInterfaces = nullptr;
    decltype(&SetupDiGetDeviceInterfaceDetailW) getDeviceInterfaceDetail = nullptr;
    decltype(&SetupDiDestroyDeviceInfoList) destroyDeviceInfoList = nullptr;

    decltype(&CreateFileW) createFile = nullptr;
    decltype(&CloseHandle) closeHandle = nullptr;

    decltype(&WinUsb_Initialize) initialize = nullptr;
    decltype(&WinUsb_Free) free = nullptr;
    decltype(&WinUsb_SetCurrentAlternateSetting) setCurrentAlternateSetting = nullptr;
    decltype(&WinUsb_QueryPipe) queryPipe = nullptr;
    decltype(&WinUsb_SetPipePolicy) setPipePolicy = nullptr;
    decltype(&WinUsb_ControlTransfer) controlTransfer = nullptr;
    decltype(&WinUsb_ReadPipe) readPipe = nullptr;
    decltype(&WinUsb_WritePipe) writePipe = nullptr;
    decltype(&WinUsb_AbortPipe) abortPipe = nullptr;
    decltype(&WinUsb_ResetPipe) resetPipe = nullptr;
};

// The system's functions, loaded on first use; null when one of them is missing.
const UsbFunctions* GetUsbFunctions();

// Lets a test put its own functions in their place, until it passes null.
void ReplaceUsbFunctions(const UsbFunctions* functions);

}  // namespace Orvandel::Platform
