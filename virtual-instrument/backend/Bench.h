// What the virtual back end finds attached to the computer, and the one clock of the process.
//
// The newest living Bench is the one in use, so a test simply makes its own:
//   Bench bench{Model{.firmware = Firmware::V00_06}};
//   bench->Feed(sheet);
// Without any, there is the demo: a UV instrument with an operator who feeds it the demo sheet.
#pragma once

#include "virtual-instrument/Instrument.h"

#include <memory>
#include <string>
#include <vector>

namespace VirtualInstrument {

class Bench {
public:
    // Nothing attached.
    Bench();
    explicit Bench(const Model& model);
    // Unplugs its instruments; a connection that is still open fails from then on.
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Listed in the order of attaching. Give each its own USB serial number.
    Instrument& Attach(const Model& model = {});

    Instrument& operator[](std::size_t index) const { return sockets.at(index)->instrument; }
    Instrument& operator*() const { return (*this)[0]; }
    Instrument* operator->() const { return &**this; }

    // Holds the USB serial number between two "#".
    const std::string& DevicePath(std::size_t index = 0) const { return sockets.at(index)->path; }
    // Whether somebody holds a live handle.
    bool IsOpen(std::size_t index = 0) const { return sockets.at(index)->IsOpen(); }

    // Never reset, and still there while the process's static objects are destroyed.
    static Clock& GetClock();

    // --- For the back end

    struct Socket {
        Socket(const Model& model, std::size_t port);
        bool IsOpen() const { return openedAtUnplugCount == instrument.UnplugCount(); }

        Instrument instrument;
        std::string path;
        std::optional<unsigned> openedAtUnplugCount;
    };

    // The plugged-in instruments of the bench in use.
    static std::vector<std::shared_ptr<Socket>> PresentSockets();

private:
    std::vector<std::shared_ptr<Socket>> sockets;
    Bench* older;
};

}  // namespace VirtualInstrument
