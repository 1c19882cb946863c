// counters and macs: what the switch has counted and learned.
#include "Commands.h"
#include "CtlOptions.h"
#include "ExitCodes.h"
#include "Reports.h"

namespace sw::ctl {

int RunCounters(const CommandContext& c) {
    CtlSession session(c.workFolder);
    // A nonzero value is an exit status whose message is already printed, so it is returned
    // unchanged.
    if (int status = ConnectAndPoll(c, session)) return status;
    c.out << (c.options.json ? CountersJson(session.State()) : CountersText(session.State()));
    return kExitOk;
}

int RunMacs(const CommandContext& c) {
    CtlSession session(c.workFolder);
    if (int status = ConnectAndPoll(c, session)) return status;
    // The MAC table is not part of the first poll cycle; it is read by a separate exchange, waited
    // for up to the timeout.
    const WaitResult r = session.ReadMacTable(c.options.timeoutSeconds);
    if (r != WaitResult::Done) return WaitFailed(c, session, r, "reading its MAC address table");
    const SwitchState& st = session.State();
    // When both --json and --csv are given, --json wins.
    c.out << (c.options.json ? MacsJson(st) : c.options.csv ? MacsCsv(st) : MacsText(st));
    return kExitOk;
}

}  // namespace sw::ctl
