// The whole instrument in software: a USB side for the driver, and a side for the test that watches it, feeds
// it and makes it fail.
#pragma once

#include "virtual-instrument/Clock.h"
#include "virtual-instrument/Fault.h"
#include "virtual-instrument/Model.h"
#include "virtual-instrument/Operator.h"
#include "virtual-instrument/Sheet.h"
#include "virtual-instrument/State.h"
#include "virtual-instrument/Usb.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace VirtualInstrument {

class Instrument {
public:
    // Switched on, plugged in, the head at home. Without a shared clock it keeps its own.
    explicit Instrument(const Model& model = {}, Clock* sharedClock = nullptr);
    ~Instrument();

    const Model& GetModel() const;

    // --- The USB side. No call really waits.

    // The converter's vendor requests (0 to 4 out, 5 in), the device, configuration and string descriptors,
    // and the choice of configuration and interface. Anything else stalls.
    TransferResult Control(const SetupPacket& setup, std::span<std::uint8_t> data = {});
    TransferResult BulkWrite(std::span<const std::uint8_t> data);
    // Ends when the buffer is full or the processor has been quiet for 16 ms; then it may hold a bare status
    // packet.
    TransferResult BulkRead(std::span<std::uint8_t> buffer);
    // Empties the converter. The processor notices nothing.
    void ResetUsb();

    // The instrument has its own power supply, so it keeps its state meanwhile.
    void Unplug();
    void PlugIn();
    bool IsPluggedIn() const;
    // Grows with every unplugging. A handle is good only while it keeps its value.
    unsigned UnplugCount() const;

    // --- Sheets. One leaves 20 mm before its leading edge, or 100 mm behind its trailing edge.

    // The leading edge comes to lie under the line sensor. Replaces a sheet that is still there.
    void Feed(Sheet sheet, const Placement& placement = {});
    // At once, or in the middle of a scan, after so many more samples have been taken in motion.
    void PullSheet(std::size_t afterSamples = 0);
    void SetOperator(Operator person);

    // --- Watching

    State GetState() const;

    // All that has arrived, in order: a command as its bare text, unframed bytes as "<data>" and the bytes,
    // "<vendor 03 0002 0001>" with request, value and index, and "<usb reset>".
    const std::vector<std::string>& Transcript() const;
    // The commands alone.
    std::vector<std::string> Commands() const;
    void ClearTranscript();

    // 2 holds the calibration data (8 KB); 3 and 4 are erased (32 KB each). Empty for any other number.
    std::span<std::uint8_t> Memory(int number);

    std::size_t TransferCount() const;
    Time TimeSpentScanning() const;

    // What the diodes see with the head at `centre` (X, and Y from where the sheet was fed), on its way along
    // `travel`: 1 on the white tile, without noise.
    std::array<double, 102> LineSensorView(Point centre, Point travel = {});

    // --- Trouble

    void Inject(Fault fault, Moment moment = {});
    // How often an injected fault has struck.
    std::size_t FaultCount() const;
    void ClearFaults();
    void SetDefects(const Defects& defects);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

}  // namespace VirtualInstrument
