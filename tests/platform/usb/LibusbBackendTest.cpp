// The Linux back end, with the real libudev and libusb between it and the virtual instrument.
#include "Conversation.h"
#include "UmockdevTestbed.h"
#include "lowlevel/transport/Usb.h"
#include "platform/Clock.h"
#include "platform/usb/UsbBackend.h"
#include "support/Failure.h"

#include <iostream>

using namespace std::chrono_literals;
using namespace Orvandel::Platform;
using namespace TestSupport;
using namespace testing;
using Orvandel::DeviceDriver::TOLM::LowLevel::Usb;
using Orvandel::DeviceDriver::TOLM::LowLevel::UsbDirection;
using VirtualInstrument::Fault;

namespace {

// The testbed belongs to the fixture, so it outlives the connections that a test holds in local
// variables. Paths() throws when the listing itself fails, so an empty result means that the
// listing worked and found nothing.
struct LibusbBackend : Test {
    static std::vector<std::string> Paths() { return ListUsbDevices({}).value(); }

    UmockdevTestbed testbed;
};

TEST_F(LibusbBackend, TalksToTheMarkedDeviceAndLeavesItsNeighbourAlone)
{
    KernelDevice& adapter = testbed.Attach({.usbSerialNumber = "ADAPTER"}, UmockdevTestbed::Mark::None);
    EXPECT_THAT(Paths(), IsEmpty());
    KernelDevice& device = testbed.Attach({.usbSerialNumber = "VI42"});
    EXPECT_THAT(Paths(), ElementsAre(HasSubstr("#VI42#")));
    EXPECT_EQ(device.requestCount, 0) << "listing opens nothing";

    {
        // The scanner has its own block because closing it is part of the test: the reset must be
        // the last entry of the transcript, after ExpectFullConversation has checked that the end
        // of the second connection caused none.
        CScannerBase scanner;
        scanner.Connect();
        EXPECT_FALSE(device.serialDriverBound);
        ExpectFullConversation(scanner, device.instrument);
    }
    EXPECT_EQ(device.instrument.Transcript().back(), "<usb reset>");

    // The path is written by hand, as the listing leaves this device out. The first device
    // attached gets port 1, hence 1-1, and it must be refused without a single request to its
    // node.
    EXPECT_EQ(OpenUsbDevice("/sys/devices/usb1/1-1#ADAPTER#").status, UsbStatus::NoSuchDevice);
    EXPECT_EQ(adapter.requestCount, 0);
}

TEST_F(LibusbBackend, InstrumentOfAnotherProgramIsNeitherTakenNorReset)
{
    KernelDevice& device = testbed.Attach();
    // With these two flags USBDEVFS_GETDRIVER answers "usbfs" and a claim answers EBUSY. The empty
    // transcript then shows that the failed attempts sent the instrument neither a command nor a
    // reset.
    device.serialDriverBound = false;
    device.claimedByAnotherProgram = true;

    EXPECT_EQ(OpenUsbDevice(Paths().at(0)).status, UsbStatus::Busy);
    EXPECT_FAILS(CScannerBase().Connect(), 14000);
    EXPECT_THAT(device.instrument.Transcript(), IsEmpty());
}

TEST_F(LibusbBackend, FailedTransfersAreToldApartAndTheNextOneWorks)
{
    KernelDevice& device = testbed.Attach();
    const auto usb = OpenUsbDevice(Paths().at(0)).device;
    ASSERT_TRUE(usb);
    ASSERT_EQ(usb->Configure(0, 0, 0), UsbStatus::Success);
    std::array<std::uint8_t, 64> packet{};

    // The submitted transfer stays pending, so Reap() answers EAGAIN until the transfer is
    // discarded when the 50 ms are over.
    device.instrument.Inject(Fault::Timeout());
    const auto start = Now();
    EXPECT_EQ(usb->BulkRead(0x81, packet, 50ms).status, UsbStatus::Timeout);
    EXPECT_GE(Now() - start, 50ms);

    EXPECT_EQ(usb->Control({0x40, 0x77, 0, 0}, {}, 0ms).status, UsbStatus::Stall);
    // Two bytes lead what a read returns, so a count of 2 is a success without any reply text.
    EXPECT_THAT(usb->BulkRead(0x81, packet, 0ms), FieldsAre(UsbStatus::Success, 2u));

    device.instrument.Inject(Fault::Unplug());
    EXPECT_EQ(usb->BulkRead(0x81, packet, 0ms).status, UsbStatus::Disconnected);
}

// libusb waits for ever on a control transfer without a time-out, so this is all that a converter which takes
// a request and never completes it may cost.
TEST_F(LibusbBackend, VendorRequestThatIsNeverCompletedFailsAfterASecond)
{
    KernelDevice& device = testbed.Attach();
    const auto usb = Usb::Create();
    usb->OpenByIndex(0);

    device.instrument.Inject(Fault::Timeout());
    const auto start = Now();
    EXPECT_FAILS(usb->VendorRequest(1, 0x0101, 0, UsbDirection::HostToDevice, {}), -1,
                 "Error in UsbIo function: \"ClassOrVendorOutRequest\" Error: Error code 0xE0000008: The "
                 "transfer timed out.");
    EXPECT_THAT(Now() - start, AllOf(Ge(1s), Lt(5s)));
    // The injected fault is spent on the first request, so the same request on the same handle
    // must now go through.
    EXPECT_NO_THROW(usb->VendorRequest(1, 0x0101, 0, UsbDirection::HostToDevice, {}));
    usb->Close();
}

// A budget counts 16 ms for every poll, so a round trip must take well under that, or scans fall behind. What
// else runs on the machine can only make a batch slower, so the fastest batch is what the round trip costs.
TEST_F(LibusbBackend, CommandAndItsReplyTakeFarLessThanAPoll)
{
    testbed.Attach();
    const auto usb = OpenUsbDevice(Paths().at(0)).device;
    ASSERT_TRUE(usb);
    ASSERT_EQ(usb->Configure(0, 0, 0), UsbStatus::Success);
    // The escape ends before the I, which is no hexadecimal digit, so the command has 6 bytes. The
    // frame below only points into this string, which must therefore outlive it.
    const std::string command = "\x1BI M\r\n";
    const std::span<const std::uint8_t> frame{reinterpret_cast<const std::uint8_t*>(command.data()),
                                              command.size()};
    // The text serves for its length: 31 characters, which arrive as 33 bytes with the two that
    // lead them.
    const std::size_t replySize = std::string_view("TOLM Motor pos X:0000, Y:0000\r\n").size();
    std::array<std::uint8_t, 16384> block{};

    constexpr int kBatches = 10;
    constexpr int kRoundTrips = 20;  // in a batch
    std::chrono::duration<double, std::milli> each = std::chrono::hours(1);
    for (int batch = 0; batch < kBatches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int trip = 0; trip < kRoundTrips; ++trip) {
            ASSERT_THAT(usb->BulkWrite(0x02, frame, 1000ms), FieldsAre(UsbStatus::Success, frame.size()));
            ASSERT_THAT(usb->BulkRead(0x81, block, 1000ms), FieldsAre(UsbStatus::Success, 2 + replySize));
        }
        // The mean of this batch competes with the best so far, which starts at an hour so that
        // the first batch replaces it. A batch of 10 ms counts as 0.5 ms for each trip.
        each = std::min<std::chrono::duration<double, std::milli>>(
            each, (std::chrono::steady_clock::now() - start) / kRoundTrips);
    }
    RecordProperty("RoundTripMs", std::to_string(each.count()));
    std::cout << "a write and a read took " << each.count() << " ms together\n";
    EXPECT_LT(each.count(), 16.0);
}

TEST_F(LibusbBackend, RepluggedInstrumentOpensWhileTheDeadHandleIsStillHeld)
{
    KernelDevice& device = testbed.Attach();
    CScannerBase stale;
    stale.Connect();
    device.instrument.Unplug();
    device.instrument.PlugIn();
    // Stands for the kernel binding its serial driver to the device that reappeared, so the new
    // connection has to detach it again. The higher unplug count makes requests through the older
    // file answer ENODEV while the new file works.
    device.serialDriverBound = true;

    CScannerBase fresh;
    fresh.Connect();
    EXPECT_FAILS(stale.GetId(), 14001, HasSubstr("disconnected"));
    EXPECT_THAT(fresh.GetId(), StartsWith("TOLM"));
}

}  // namespace
