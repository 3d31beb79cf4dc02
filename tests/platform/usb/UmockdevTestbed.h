// Virtual instruments behind a mocked /sys and /dev, so that the real libudev and libusb can talk to them.
// The program must be started through VORA_UMOCKDEV_LAUNCHER.
#pragma once

#include "virtual-instrument/Instrument.h"

#include <memory>
#include <vector>

struct _UMockdevTestbed;

namespace TestSupport {

// What the kernel knows about one USB device.
struct KernelDevice {
    explicit KernelDevice(const VirtualInstrument::Model& model) : instrument(model) {}

    VirtualInstrument::Instrument instrument;
    bool serialDriverBound = true;
    bool claimedByAnotherProgram = false;
    int requestCount = 0;  // everything that anybody has asked of its device node
};

// The only USB devices that the process can see while the object lives. Close every connection before it
// ends. A transfer that the instrument does not answer takes its whole time-out, in real time.
class UmockdevTestbed {
public:
    enum class Mark { Instrument, None };

    UmockdevTestbed();
    ~UmockdevTestbed();
    UmockdevTestbed(const UmockdevTestbed&) = delete;
    UmockdevTestbed& operator=(const UmockdevTestbed&) = delete;

    KernelDevice& Attach(const VirtualInstrument::Model& model = {}, Mark mark = Mark::Instrument);

private:
    class DeviceNode;

    _UMockdevTestbed* testbed;
    std::vector<std::unique_ptr<DeviceNode>> nodes;
};

}  // namespace TestSupport
