/*
 * Runs the instrument from its USB transfers. Each transfer first goes through BeginTransfer,
 * which counts it and lets the fault plan strike; the transfer then acts out the mishap or carries
 * on. Written bytes go through Deliver to the processor, whose reply passes through Send into the
 * converter's queue, and a later BulkRead takes it from there. All state sits in Parts, including
 * the clock, which stamps the replies and is moved on by the reads.
 */
#include "virtual-instrument/Instrument.h"

#include "virtual-instrument/Converter.h"
#include "virtual-instrument/FaultPlan.h"
#include "virtual-instrument/Processor.h"
#include "virtual-instrument/Scene.h"
#include "virtual-instrument/Sensors.h"
#include "virtual-instrument/Truth.h"

#include <algorithm>
#include <iterator>

namespace VirtualInstrument {
namespace {

constexpr double kLeastPaperDetectionMm = 29.0;
constexpr int kCalibrationMemory = 2;
constexpr std::size_t kWeakFlashCell = 400;

// What befalls a transfer itself. Each transfer below handles every one, so that the compiler names any it
// misses.
enum class Mishap { None, Silence, ErrorLine, Timeout, ShortWrite, Unplugged };

Mishap MishapOf(std::optional<Fault::Kind> fault)
{
    if (!fault)
        return Mishap::None;
    switch (*fault) {
    case Fault::Kind::Silence:
        return Mishap::Silence;
    case Fault::Kind::ErrorLine:
        return Mishap::ErrorLine;
    case Fault::Kind::Timeout:
        return Mishap::Timeout;
    case Fault::Kind::ShortWrite:
        return Mishap::ShortWrite;
    // Both fail the current transfer. They differ only in whether the next one finds the cable in,
    // which BeginTransfer has settled by now.
    case Fault::Kind::Unplug:
    case Fault::Kind::Replug:
        return Mishap::Unplugged;
    case Fault::Kind::Action:     // the plan runs it
    case Fault::Kind::LostBytes:  // these the plan keeps for the reply
    case Fault::Kind::GarbledBytes:
    case Fault::Kind::SplitReply:
    case Fault::Kind::Reply:
    case Fault::Kind::RawBlock:
    case Fault::Kind::BadHeadSync:
    case Fault::Kind::BadTailSync:
        break;
    }
    return Mishap::None;
}

}  // namespace

struct Instrument::Parts {
    // Instruments given the same clock share one time. That clock has to outlive them, since only
    // a reference is kept.
    Parts(const Model& model, Clock* sharedClock) : model(model), clock(sharedClock ? *sharedClock : ownClock)
    {
    }

    void Note(std::string entry)
    {
        if (model.keepsTranscript)
            transcript.push_back(std::move(entry));
    }

    void Unplug()
    {
        pluggedIn = false;
        // The count stays raised after a replug, so it reveals a loss that `pluggedIn` no longer
        // shows.
        ++unplugCount;
        converter.Pending().clear();
    }

    // What has befallen the transfer, if anything. Every way of losing the cable comes back as Unplugged.
    Mishap BeginTransfer(std::string_view written = {})
    {
        // A transfer without a cable is not counted and brings no planned fault closer.
        if (!pluggedIn)
            return Mishap::Unplugged;
        ++transferCount;
        const std::optional<Fault::Kind> fault = faults.Strike(written);
        if (fault == Fault::Kind::Unplug || fault == Fault::Kind::Replug) {
            Unplug();
            // Has to follow Unplug, which sets the flag to false for both kinds.
            pluggedIn = fault == Fault::Kind::Replug;
        }
        return MishapOf(fault);
    }

    void Send(Chunks reply)
    {
        // Damaged before it joins the queue, so that a fault struck by a write hits this reply and
        // not older bytes still waiting there.
        faults.DamageReply(reply);
        std::move(reply.begin(), reply.end(), std::back_inserter(converter.Pending()));
    }

    Chunks InjectedError() const { return {Chunk{clock.Now(), "E99 injected\r\n"}}; }

    void Feed(PlacedSheet sheet)
    {
        scene.Feed(std::move(sheet));
        processor.RestartFeed();
    }

    void Deliver(std::string_view bytes)
    {
        // Read before the bytes are delivered, because the operator is asked only when this very
        // write turns the motors off.
        const bool motorsWereOn = processor.GetState().motorsOn;
        Send(processor.Receive(bytes, clock.Now()));

        const State state = processor.GetState();
        // The operator is called if the head has also ended up beyond 29 mm and no sheet shows at
        // the feed position. The reply is already queued by then, and an operator who returns
        // nothing leaves the instrument without a sheet.
        const bool asksForSheet = motorsWereOn && !state.motorsOn && state.headMm > kLeastPaperDetectionMm &&
                                  !scene.ShowsSheet(state.feedMm);
        if (std::optional<PlacedSheet> sheet = asksForSheet && person ? person() : std::nullopt)
            Feed(std::move(*sheet));
    }

    void FlipWeakFlashCell() { processor.Memory(kCalibrationMemory)[kWeakFlashCell] ^= 1; }

    // Members are built in this order, and the scene and the processor need the model before them.
    // The processor's callback holds `this`, so a Parts must stay where it was created.
    Model model;
    Clock ownClock;
    Clock& clock;
    Scene scene{model};
    Processor processor{model, scene, [this](std::string entry) { Note(std::move(entry)); }};
    Converter converter{model.usbSerialNumber};
    FaultPlan faults;
    Operator person;

    std::vector<std::string> transcript;
    std::size_t transferCount = 0;
    unsigned unplugCount = 0;
    bool pluggedIn = true;
};

Instrument::Instrument(const Model& model, Clock* sharedClock)
    : parts(std::make_unique<Parts>(model, sharedClock))
{
    if (model.defects.damagedFlash)
        parts->FlipWeakFlashCell();
}

Instrument::~Instrument() = default;

const Model& Instrument::GetModel() const
{
    return parts->model;
}

TransferResult Instrument::Control(const SetupPacket& setup, std::span<std::uint8_t> data)
{
    switch (parts->BeginTransfer()) {
    case Mishap::Unplugged:
        return {TransferStatus::Unplugged};
    case Mishap::Silence:
    case Mishap::Timeout:
        return {TransferStatus::Timeout};
    case Mishap::ErrorLine:
        return {TransferStatus::Stall};
    // There is no bulk write to shorten here, so the request goes through as usual.
    case Mishap::None:
    case Mishap::ShortWrite:
        break;
    }

    if (Converter::IsVendorRequest(setup))
        parts->Note("<vendor " + Hex(setup.request, 2) + " " + Hex(setup.value, 4) + " " +
                    Hex(setup.index, 4) + ">");
    const TransferResult result = parts->converter.Control(setup, data);
    if (parts->converter.TakeResetPulse()) {
        // Emptied before the restart, so that what the processor sends on Reset is all that is
        // left to read. It goes through Send, so a waiting reply fault can strike it too.
        parts->converter.Pending().clear();
        parts->Send(parts->processor.Reset(parts->clock.Now()));
    }
    return result;
}

TransferResult Instrument::BulkWrite(std::span<const std::uint8_t> data)
{
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    switch (parts->BeginTransfer(bytes)) {
    case Mishap::Unplugged:
        return {TransferStatus::Unplugged};
    case Mishap::Timeout:
        return {TransferStatus::Timeout};
    // The caller is told that all bytes were taken, though the processor gets none.
    case Mishap::Silence:
        return {TransferStatus::Done, bytes.size()};
    case Mishap::ErrorLine:
        // The command is not carried out; the error line is queued behind whatever is still
        // pending.
        parts->Send(parts->InjectedError());
        return {TransferStatus::Done, bytes.size()};
    case Mishap::ShortWrite:
        // Of 10 bytes, 9 are delivered and 9 reported. The check matters because removing a suffix
        // from an empty view is undefined.
        if (!bytes.empty())
            bytes.remove_suffix(1);
        break;
    case Mishap::None:
        break;
    }

    // With the wrong speed or frame the bytes are lost, yet the write still succeeds, as the
    // converter itself has taken them.
    if (parts->converter.LineFitsProcessor())
        parts->Deliver(bytes);
    return {TransferStatus::Done, bytes.size()};
}

TransferResult Instrument::BulkRead(std::span<std::uint8_t> buffer)
{
    Chunks& pending = parts->converter.Pending();
    switch (parts->BeginTransfer()) {
    case Mishap::Unplugged:
        return {TransferStatus::Unplugged};
    case Mishap::Timeout:
        return {TransferStatus::Timeout};
    case Mishap::Silence:
        // Read then finds an empty queue, spends the latency and returns only status bytes.
        pending.clear();
        break;
    case Mishap::ErrorLine:
        pending = parts->InjectedError();
        break;
    case Mishap::None:
    case Mishap::ShortWrite:
        break;
    }
    // BeginTransfer may just have set a reply fault waiting. Applying it here, before Read, lets
    // it hit bytes already on their way; if it finds nothing to damage, it can wait for the next
    // reply.
    parts->faults.DamageReply(pending);
    return {TransferStatus::Done, parts->converter.Read(buffer, parts->clock)};
}

// Drops unread replies but leaves the line settings and the processor alone. It does not count as
// a transfer, so no fault strikes it.
void Instrument::ResetUsb()
{
    parts->Note("<usb reset>");
    parts->converter.Pending().clear();
}

void Instrument::Unplug()
{
    parts->Unplug();
}

void Instrument::PlugIn()
{
    parts->pluggedIn = true;
}

bool Instrument::IsPluggedIn() const
{
    return parts->pluggedIn;
}

unsigned Instrument::UnplugCount() const
{
    return parts->unplugCount;
}

void Instrument::Feed(Sheet sheet, const Placement& placement)
{
    parts->Feed({std::move(sheet), placement});
}

void Instrument::PullSheet(std::size_t afterSamples)
{
    parts->scene.Pull(afterSamples);
}

void Instrument::SetOperator(Operator person)
{
    parts->person = std::move(person);
}

State Instrument::GetState() const
{
    return parts->processor.GetState();
}

const std::vector<std::string>& Instrument::Transcript() const
{
    return parts->transcript;
}

std::vector<std::string> Instrument::Commands() const
{
    std::vector<std::string> commands = parts->transcript;
    // Notes about the USB side, such as vendor requests and resets, begin with '<' and are left
    // out.
    std::erase_if(commands, [](const std::string& entry) { return entry.starts_with('<'); });
    return commands;
}

void Instrument::ClearTranscript()
{
    parts->transcript.clear();
}

std::span<std::uint8_t> Instrument::Memory(int number)
{
    return parts->processor.Memory(number);
}

std::size_t Instrument::TransferCount() const
{
    return parts->transferCount;
}

Time Instrument::TimeSpentScanning() const
{
    return parts->processor.TimeSpentScanning();
}

std::array<double, kDiodeCount> Instrument::LineSensorView(Point centre, Point travel)
{
    // Computed once and shared by all instruments. Dividing by it makes 1.0 mean as bright as the
    // white tile.
    static const double tile = ResponseOf(WhiteTile(), {}).brightness;
    std::array<double, kDiodeCount> view = ViewOfLineSensor(parts->scene, {centre, travel});
    for (double& brightness : view)
        brightness /= tile;
    return view;
}

void Instrument::Inject(Fault fault, Moment moment)
{
    parts->faults.Add(std::move(fault), std::move(moment));
}

std::size_t Instrument::FaultCount() const
{
    return parts->faults.StrikeCount();
}

void Instrument::ClearFaults()
{
    parts->faults.Clear();
}

void Instrument::SetDefects(const Defects& defects)
{
    // Flipping the same bit twice restores it, so the cell is touched only when the flag changes:
    // from false to true damages it, and back repairs it. The comparison has to come before the
    // assignment, which overwrites the old flag.
    if (defects.damagedFlash != parts->model.defects.damagedFlash)
        parts->FlipWeakFlashCell();
    parts->model.defects = defects;
    parts->scene.LayFloor();
}

}  // namespace VirtualInstrument
