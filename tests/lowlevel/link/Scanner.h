// A command part that is connected to an instrument of its own.
#pragma once

#include "lowlevel/CScannerBase.h"
#include "platform/Clock.h"
#include "support/Failure.h"
#include "virtual-instrument/backend/Bench.h"

namespace TestSupport {

using namespace Orvandel::DeviceDriver::TOLM::LowLevel;
using VirtualInstrument::Bench;
using VirtualInstrument::Fault;
using VirtualInstrument::Firmware;
using VirtualInstrument::Model;
using VirtualInstrument::Moment;

struct ConnectedScanner {
    explicit ConnectedScanner(Firmware firmware = Firmware::V01_02) : bench(Model{.firmware = firmware})
    {
        scanner.Connect();
        scanner.GetId();
        ScanSettings settings = kDefaultScanSettings;
        settings.normalLedCurrent = 0x40;
        settings.uvLedCurrent = 0xC8;
        scanner.ApplyScanSettings(settings);
        bench->ClearTranscript();
    }

    // The next command that begins so is carried out, but answered with these bytes.
    void Answer(const std::string& command, const std::string& bytes)
    {
        bench->Inject(Fault::Reply(bytes), Moment::Command(command));
    }

    Bench bench;
    CScannerBase scanner;
};

template <typename Step>
int ElapsedMs(Step&& step)
{
    const auto start = Orvandel::Platform::Now();
    step();
    return static_cast<int>((Orvandel::Platform::Now() - start).count() / 1000);
}

}  // namespace TestSupport
