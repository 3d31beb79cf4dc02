#include "virtual-instrument/backend/Bench.h"

#include "virtual-instrument/sheets/DemoSheet.h"

namespace VirtualInstrument {
namespace {

// None of these has a destructor: the library closes its connection and sleeps while it is being unloaded.
constinit Clock processClock;
constinit Bench* newest = nullptr;
constinit bool demoHasBeenSetUp = false;

// Not a local static, which would be gone when the application's exit handlers make their last calls.
std::optional<Bench> demo;

void SetUpDemo()
{
    demoHasBeenSetUp = true;
    demo.emplace(Model{.keepsTranscript = false})->SetOperator(DemoSheet);
}

}  // namespace

Bench::Socket::Socket(const Model& model, std::size_t port)
    : instrument(model, &processClock),
      path("virtual#" + model.usbSerialNumber + "#port" + std::to_string(port))
{
}

Bench::Bench() : older(newest)
{
    newest = this;
}

Bench::Bench(const Model& model) : Bench()
{
    Attach(model);
}

Bench::~Bench()
{
    for (const auto& socket : sockets)
        socket->instrument.Unplug();

    for (Bench** link = &newest; *link; link = &(*link)->older) {
        if (*link == this) {
            *link = older;
            break;
        }
    }
}

Instrument& Bench::Attach(const Model& model)
{
    return sockets.emplace_back(std::make_shared<Socket>(model, sockets.size()))->instrument;
}

Clock& Bench::GetClock()
{
    return processClock;
}

std::vector<std::shared_ptr<Bench::Socket>> Bench::PresentSockets()
{
    if (!newest && !demoHasBeenSetUp)
        SetUpDemo();
    if (!newest)
        return {};

    std::vector<std::shared_ptr<Socket>> present = newest->sockets;
    std::erase_if(present, [](const auto& socket) { return !socket->instrument.IsPluggedIn(); });
    return present;
}

}  // namespace VirtualInstrument
