/*
 * Notes the transfers between the library and the virtual instrument, and later answers the
 * library from those notes. OpenUsbDevice hands out whatever openDevice makes: a Recorder while a
 * Recording is constructed, a Player during Replay. Both move processClock, which is also the
 * library's Now and Sleep, so waiting costs no real time. openDevice and its devices refer to
 * objects of the current run, so the library must open and close the device within it.
 */
#include "bench/Recording.h"

#include "bench/Application.h"
#include "platform/Clock.h"
#include "platform/usb/UsbBackend.h"
#include "virtual-instrument/Instrument.h"

#include <algorithm>
#include <stdexcept>

namespace Benchmarks {
namespace {

using namespace Orvandel::Platform;
using std::chrono::milliseconds;
using VirtualInstrument::Instrument;
using Transfer = Recording::Transfer;
using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

// Initialised at compile time, so it is ready even for static objects that ask for the time while
// they are constructed.
constinit VirtualInstrument::Clock processClock;

// What the library finds when it opens the instrument.
std::function<std::unique_ptr<UsbDevice>()> openDevice;

// Accepts all that moves no data.
class WillingDevice : public UsbDevice {
public:
    // These calls are neither recorded nor compared, so a replay may make them differently.
    UsbStatus Reset() override { return UsbStatus::Success; }
    UsbStatus Unconfigure() override { return UsbStatus::Success; }
    UsbStatus Configure(int, int, int) override { return UsbStatus::Success; }
    UsbStatus AbortPipe(std::uint8_t) override { return UsbStatus::Success; }
};

class Recorder : public WillingDevice {
public:
    Recorder(Instrument& instrument, std::vector<Transfer>& transfers)
        : instrument(instrument), transfers(transfers)
    {
    }

    UsbTransferResult Control(const UsbSetupPacket& setup, Bytes data, milliseconds) override
    {
        return Record(data, [&] {
            return instrument.Control({setup.requestType, setup.request, setup.value, setup.index}, data);
        });
    }

    UsbTransferResult BulkRead(std::uint8_t, Bytes buffer, milliseconds) override
    {
        return Record(buffer, [&] { return instrument.BulkRead(buffer); });
    }

    UsbTransferResult BulkWrite(std::uint8_t, ConstBytes data, milliseconds) override
    {
        return Record(data, [&] { return instrument.BulkWrite(data); });
    }

private:
    template <typename Move>
    UsbTransferResult Record(ConstBytes data, Move move)
    {
        // The instrument moves the clock while it works, so the difference is the virtual time of
        // the transfer.
        const VirtualInstrument::Time start = processClock.Now();
        const auto [status, count] = move();
        if (status != VirtualInstrument::TransferStatus::Done)
            return {UsbStatus::Failed};
        // Copied after the move, when a read has filled the buffer, and only as far as bytes were
        // moved: 100 bytes read into a buffer of 512 are kept as 100.
        transfers.push_back({{data.begin(), data.begin() + count}, processClock.Now() - start});
        return {UsbStatus::Success, count};
    }

    Instrument& instrument;
    std::vector<Transfer>& transfers;
};

struct Playback {
    std::span<const Transfer> remaining;
    // Stays set once the replay has strayed, so Replay notices even if the library recovers from
    // the failed transfer.
    bool hasStrayed = false;
};

class Player : public WillingDevice {
public:
    // The position lies in the shared Playback, so a device opened again in the same run goes on
    // where the last one stopped.
    explicit Player(Playback& playback) : playback(playback) {}

    UsbTransferResult Control(const UsbSetupPacket&, Bytes data, milliseconds) override { return Read(data); }
    UsbTransferResult BulkRead(std::uint8_t, Bytes buffer, milliseconds) override { return Read(buffer); }

    UsbTransferResult BulkWrite(std::uint8_t, ConstBytes data, milliseconds) override
    {
        // A write must match the recorded bytes in length and content.
        if (playback.remaining.empty() || !std::ranges::equal(Next().bytes, data))
            return Stray();
        return Advance();
    }

private:
    const Transfer& Next() const { return playback.remaining.front(); }

    UsbTransferResult Read(Bytes buffer)
    {
        // The buffer may be larger than the recorded answer, as the count tells how much arrived,
        // but not smaller.
        if (playback.remaining.empty() || Next().bytes.size() > buffer.size())
            return Stray();
        std::ranges::copy(Next().bytes, buffer.begin());
        return Advance();
    }

    UsbTransferResult Advance()
    {
        const Transfer& transfer = Next();
        // `transfer` stays valid, because it refers to the recording's vector and not to the span
        // that shrinks here.
        playback.remaining = playback.remaining.subspan(1);
        // The library sees as much time pass as in the recording, though the instrument does no
        // work.
        processClock.Advance(transfer.duration);
        return {UsbStatus::Success, transfer.bytes.size()};
    }

    UsbTransferResult Stray()
    {
        playback.hasStrayed = true;
        return {UsbStatus::Failed};
    }

    Playback& playback;
};

}  // namespace

Recording::Recording(const VirtualInstrument::Sheet& sheet, const Run& run)
{
    Instrument instrument(WideUvInstrument(), &processClock);
    instrument.SetOperator(VirtualInstrument::FeedsCopiesOf({sheet}));
    openDevice = [&] { return std::make_unique<Recorder>(instrument, transfers); };
    run();
    // Taken now, since the instrument ends with this constructor.
    timeSpentScanning = instrument.TimeSpentScanning();
}

void Recording::Replay(const Run& run) const
{
    Playback playback{transfers};
    openDevice = [&] { return std::make_unique<Player>(playback); };
    run();
    // Transfers left over count as well: a run that stops early has not repeated the recording.
    if (playback.hasStrayed || !playback.remaining.empty())
        throw std::runtime_error("the library did not repeat the recorded transfers");
}

}  // namespace Benchmarks

namespace Orvandel::Platform {

void Sleep(std::chrono::milliseconds duration)
{
    Benchmarks::processClock.Advance(duration);
}

std::chrono::microseconds Now()
{
    return Benchmarks::processClock.Now();
}

std::optional<std::vector<std::string>> ListUsbDevices(const Guid&)
{
    return std::vector<std::string>{"recording"};
}

UsbOpenResult OpenUsbDevice(const std::string&)
{
    // The name is ignored, as there is just one device. Before the first Recording openDevice is
    // empty, and calling it throws std::bad_function_call.
    return {UsbStatus::Success, Benchmarks::openDevice()};
}

}  // namespace Orvandel::Platform
