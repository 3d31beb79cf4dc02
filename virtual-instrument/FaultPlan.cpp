/*
 * Matches the planned faults against each transfer and sorts those that strike. Actions run at
 * once, faults of the transfer itself go back to the caller, and those that damage a reply wait
 * until DamageReply is given one they can work on.
 */
#include "virtual-instrument/FaultPlan.h"

namespace VirtualInstrument {
namespace {

bool Occurs(const Moment& moment, std::string_view written)
{
    if (moment.kind == Moment::Kind::Transfer)
        return true;
    if (!written.starts_with('\x1B'))
        return false;
    const std::string_view command = written.substr(1);
    if (moment.kind == Moment::Kind::Command)
        return command.starts_with(moment.prefix);
    return command.starts_with("S g ") && !command.ends_with(" 0000 0000\r\n");
}

}  // namespace

void FaultPlan::Clear()
{
    planned.clear();
    waitingForReply.clear();
}

std::optional<Fault::Kind> FaultPlan::Strike(std::string_view written)
{
    // Gathered first, because an action may inject further faults.
    std::vector<Fault> due;
    for (Planned& entry : planned) {
        const Moment& moment = entry.moment;
        // With occurrence 3 and times 2, this strikes when `seen` is 3 and 4; at 5 the difference
        // is 2 and it stops. The first comparison keeps the unsigned subtraction from wrapping.
        if (Occurs(moment, written) && ++entry.seen >= moment.occurrence &&
            entry.seen - moment.occurrence < moment.times)
            due.push_back(entry.fault);
    }
    strikeCount += due.size();

    std::optional<Fault::Kind> ofTransfer;
    for (Fault& fault : due) {
        if (fault.kind == Fault::Kind::Action)
            fault.action();
        else if (fault.DamagesReply())
            waitingForReply.push_back(std::move(fault));
        else
            ofTransfer = fault.kind;
    }
    return ofTransfer;
}

void FaultPlan::DamageReply(Chunks& reply)
{
    // A fault for which Damage returns false stays for a later reply.
    std::erase_if(waitingForReply, [&](const Fault& fault) { return Damage(reply, fault); });
}

}  // namespace VirtualInstrument
