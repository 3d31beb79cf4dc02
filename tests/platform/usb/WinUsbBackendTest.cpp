// The Windows back end: on the system's own functions, and on stand-ins in front of the virtual instrument.
#include "Conversation.h"
#include "platform/usb/UsbBackend.h"
#include "platform/windows/backend/UsbFunctions.h"
#include "support/Failure.h"

#include <bit>
#include <cstring>
#include <map>

using namespace Orvandel::Platform;
using namespace TestSupport;
using namespace testing;
using Orvandel::DeviceDriver::TOLM::LowLevel::StatusLed;
using VirtualInstrument::Fault;
using VirtualInstrument::TransferStatus;

namespace {

constexpr GUID kInstrumentClass{0x79cc2267, 0x9663, 0x4170, {0x9e, 0x24, 0x38, 0x6e, 0xcd, 0x2f, 0xbe, 0xcb}};
constexpr std::wstring_view kPath =
    LR"(\\?\usb#vid_0000&pid_0000#vi42#{79cc2267-9663-4170-9e24-386ecd2fbecb})";

// A computer with one instrument. Its functions follow the documented rules of those that they stand for.
struct Computer {
    VirtualInstrument::Instrument instrument{{.usbSerialNumber = "vi42"}};
    // Each count doubles as the source of handles: opening raises it and returns its address,
    // which is not null. Releasing returns the count from before the decrement, so a release with
    // nothing open answers FALSE and leaves -1 for the fixture to notice.
    int lists = 0;
    int files = 0;
    int interfaces = 0;
    std::map<int, ULONG> timeoutsMs;  // by endpoint
    std::vector<int> resetPipes;
} * computer;

BOOL Refuse(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL Complete(VirtualInstrument::TransferResult result, ULONG* count)
{
    *count = static_cast<ULONG>(result.count);
    // Each outcome gets its own error code, because the back end can tell a time-out, a stall and
    // a lost device apart only by GetLastError(). The count has been stored by then, for failures
    // too.
    if (result.status == TransferStatus::Done)
        return TRUE;
    if (result.status == TransferStatus::Timeout)
        return Refuse(ERROR_SEM_TIMEOUT);
    return Refuse(result.status == TransferStatus::Stall ? ERROR_GEN_FAILURE : ERROR_BAD_COMMAND);
}

BOOL GetDetail(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size,
               DWORD* required, PSP_DEVINFO_DATA)
{
    // The view covers a literal, so the character behind its end is the terminating null, which is
    // copied as well. The path has 69 characters, which makes 140 bytes, or 144 with the 4 bytes
    // of cbSize in front.
    constexpr DWORD kPathBytes = (kPath.size() + 1) * sizeof(wchar_t);
    constexpr DWORD kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    if (required)
        *required = kPathOffset + kPathBytes;
    // A caller first asks with too small a size, learns the required one, and calls again with a
    // buffer that is large enough.
    if (size < kPathOffset + kPathBytes)
        return Refuse(ERROR_INSUFFICIENT_BUFFER);
    // The field holds the size of the fixed structure, not that of the whole buffer.
    if (detail->cbSize != sizeof *detail)
        return Refuse(ERROR_INVALID_USER_BUFFER);
    std::memcpy(reinterpret_cast<char*>(detail) + kPathOffset, kPath.data(), kPathBytes);
    return TRUE;
}

HANDLE OpenDeviceFile(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD flags, HANDLE)
{
    EXPECT_EQ(path, kPath);
    // WinUSB works only on a file that was opened for overlapped access.
    EXPECT_TRUE(flags & FILE_FLAG_OVERLAPPED);
    // One open file at a time is the limit, so the second connection in ExpectFullConversation
    // gets no file of its own while the first is held.
    if (computer->files > 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return &++computer->files;
}

const UsbFunctions kStandIns{
    .getClassDevs = [](const GUID* guid, PCWSTR, HWND, DWORD flags) -> HDEVINFO {
        EXPECT_TRUE(*guid == kInstrumentClass);
        EXPECT_EQ(flags, DWORD{DIGCF_PRESENT | DIGCF_DEVICEINTERFACE});
        return &++computer->lists;
    },
    .enumDeviceInterfaces = [](HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD index,
                               PSP_DEVICE_INTERFACE_DATA entry) -> BOOL {
        // An entry whose size field was not filled in is refused like an index past the end, so
        // the instrument is then not found.
        return (index == 0 && entry->cbSize == sizeof *entry) || Refuse(ERROR_NO_MORE_ITEMS);
    },
    .getDeviceInterfaceDetail = GetDetail,
    .destroyDeviceInfoList = [](HDEVINFO) -> BOOL { return computer->lists--; },
    .createFile = OpenDeviceFile,
    .closeHandle = [](HANDLE) -> BOOL { return computer->files--; },
    .initialize = [](HANDLE, HANDLE* usb) -> BOOL {
        *usb = &++computer->interfaces;
        return TRUE;
    },
    .free = [](HANDLE) -> BOOL { return computer->interfaces--; },
    .setCurrentAlternateSetting = [](HANDLE, UCHAR setting) -> BOOL { return setting == 0; },
    .queryPipe = [](HANDLE, UCHAR, UCHAR index, PWINUSB_PIPE_INFORMATION pipe) -> BOOL {
        // The enumeration has two pipes, in for index 0 and out for index 1. Index 2 and above are
        // refused, which ends it.
        pipe->PipeId = index == 0 ? 0x81 : 0x02;
        return index < 2 || Refuse(ERROR_NO_MORE_ITEMS);
    },
    .setPipePolicy = [](HANDLE, UCHAR pipe, ULONG policy, ULONG size, void* value) -> BOOL {
        computer->timeoutsMs[pipe] = *static_cast<ULONG*>(value);
        return policy == PIPE_TRANSFER_TIMEOUT && size == sizeof(ULONG);
    },
    .controlTransfer =
        [](HANDLE, WINUSB_SETUP_PACKET setup, UCHAR* data, ULONG size, ULONG* count, LPOVERLAPPED) {
            // The length in the setup packet must agree with the size of the buffer that is passed
            // beside it.
            EXPECT_EQ(setup.Length, size);
            return Complete(computer->instrument.Control(
                                {setup.RequestType, setup.Request, setup.Value, setup.Index}, {data, size}),
                            count);
        },
    .readPipe = [](HANDLE, UCHAR pipe, UCHAR* buffer, ULONG size, ULONG* count, LPOVERLAPPED) -> BOOL {
        return pipe == 0x81 && Complete(computer->instrument.BulkRead({buffer, size}), count);
    },
    .writePipe = [](HANDLE, UCHAR pipe, UCHAR* data, ULONG size, ULONG* count, LPOVERLAPPED) -> BOOL {
        return pipe == 0x02 && Complete(computer->instrument.BulkWrite({data, size}), count);
    },
    .abortPipe = [](HANDLE, UCHAR) -> BOOL { return TRUE; },
    .resetPipe = [](HANDLE, UCHAR pipe) -> BOOL {
        computer->resetPipes.push_back(pipe);
        return TRUE;
    },
};

struct WinUsbBackend : Test, Computer {
    WinUsbBackend()
    {
        computer = this;
        ReplaceUsbFunctions(&kStandIns);
    }
    ~WinUsbBackend() override
    {
        ReplaceUsbFunctions(nullptr);
        // Scanners in a test body are gone by now, so all three counts must be back at 0. The
        // extra parentheses keep the commas in the braces from splitting the macro's arguments.
        EXPECT_THAT((std::array{lists, files, interfaces}), Each(0)) << "something was left open";
    }
};

// Uses no fixture, so the calls go to Windows itself. Optional(IsEmpty()) demands a listing that
// succeeded and found nothing, which differs from one that failed.
TEST(WinUsbSystem, FindsNoDeviceWhenNoneIsAttached)
{
    EXPECT_THAT(ListUsbDevices(std::bit_cast<Guid>(kInstrumentClass)), Optional(IsEmpty()));
    EXPECT_FAILS(CScannerBase().Connect(), 14000, "Cannot open usb device index 0\r\nopen device error");
}

TEST_F(WinUsbBackend, OpensTransfersAndResetsItsPipesOnClosing)
{
    {
        CScannerBase scanner;
        scanner.Connect();
        std::array<char, 128> path{};
        scanner.GetDevicePath(path);
        EXPECT_EQ(path.data(), std::string(kPath.begin(), kPath.end()));

        ExpectFullConversation(scanner, instrument);
        // The second connection has ended by now, and its end must not reset pipes that the first
        // still uses. The resets come when the last connection closes.
        EXPECT_THAT(resetPipes, IsEmpty());
    }
    EXPECT_THAT(resetPipes, ElementsAre(0x81, 0x02));
}

TEST_F(WinUsbBackend, TransfersHaveTheirTimeOutsAndFailuresTheirReasons)
{
    CScannerBase scanner;
    scanner.Connect();
    // A map is ordered by key, so the pairs appear as 0, 0x02 and 0x81 in whatever order the
    // time-outs were set. Key 0 is the control pipe.
    EXPECT_THAT(timeoutsMs, ElementsAre(Pair(0, 1000u), Pair(0x02, 10000u), Pair(0x81, 20000u)));

    // The command's write is the first transfer and the read of its reply the second, so the fault
    // hits the read and the message names ReadSync.
    instrument.Inject(Fault::Timeout(), VirtualInstrument::Moment::Transfer(2));
    EXPECT_FAILS(scanner.GetId(), 14001, AllOf(HasSubstr("\"ReadSync\""), HasSubstr("timed out")));
    EXPECT_NO_THROW(scanner.SetStatusLed(StatusLed::Green));  // not answered by the reply left behind
    instrument.Unplug();
    EXPECT_FAILS(scanner.GetId(), 14001, AllOf(HasSubstr("\"WriteSync\""), HasSubstr("disconnected")));

    // WinUSB would refuse the open while the dead handle is there.
    instrument.PlugIn();
    instrument.Inject(Fault::Replug());
    CScannerBase fresh;
    fresh.Connect();
    EXPECT_THAT(fresh.GetId(), StartsWith("TOLM"));
}

TEST_F(WinUsbBackend, ScanRaisesTheThreadPriorityOnlyWhileItLasts)
{
    CScannerBase scanner;
    scanner.Connect();
    int priority = THREAD_PRIORITY_NORMAL;
    // The action runs in the middle of the scan on the calling thread, which is the thread that
    // GetCurrentThread() stands for.
    instrument.Inject(Fault::Action([&] { priority = GetThreadPriority(GetCurrentThread()); }));
    // Makes the scan fail, so the last check shows that the priority is restored when the scan
    // leaves through an exception.
    instrument.Inject(Fault::ErrorLine());

    EXPECT_FAILS(scanner.Scan(0, 0, 0, {}), 14009);
    EXPECT_EQ(priority, THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

}  // namespace
