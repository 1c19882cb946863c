/*
 * Shared steps of the switchctl commands, and the dispatcher that picks a command by name. Fail
 * prints the message with the switchctl prefix and returns the status, so a caller reports and
 * exits in one line. ConnectAndPoll opens the port, starts polling and waits one full cycle, so
 * commands read registers fresh from the switch.
 */
#include "Commands.h"

#include "CtlOptions.h"
#include "CtlSession.h"
#include "ExitCodes.h"

namespace sw::ctl {

int Fail(const CommandContext& c, int status, const std::string& message) {
    c.err << "switchctl: " << message << std::endl;
    return status;
}

int WaitFailed(const CommandContext& c, const CtlSession& session, WaitResult result,
               const std::string& what) {
    const std::string device = session.DevicePath();
    // Both kinds of failed wait return kExitNoReply; only the message differs.
    if (result == WaitResult::NoReply)
        return Fail(c, kExitNoReply, "no reply from the switch on " + device + " (" + what + ")");
    // Any other result is a timeout, and the limit is shown in whole seconds, so 2.5 prints as 2
    // s.
    return Fail(c, kExitNoReply,
                "the switch on " + device + " did not finish " + what + " within " +
                    std::to_string(static_cast<int>(c.options.timeoutSeconds)) + " s");
}

int ConnectAndPoll(const CommandContext& c, CtlSession& session) {
    std::string error;
    if (!session.Open(c.options, error)) return Fail(c, kExitPort, error);
    session.StartPolling();
    const WaitResult r = session.PollCycles(1, c.options.timeoutSeconds);
    if (r != WaitResult::Done) return WaitFailed(c, session, r, "reading its registers");
    return kExitOk;
}

int RunCommand(const CommandContext& c) {
    const std::string& name = c.options.command;
    if (name == "status") return RunStatus(c);
    if (name == "backup") return RunBackup(c);
    if (name == "restore") return RunRestore(c);
    if (name == "diff") return RunDiff(c);
    if (name == "counters") return RunCounters(c);
    if (name == "macs") return RunMacs(c);
    if (name == "update") return RunUpdate(c);
    if (name == "exporter") return RunExporter(c);
    // Only these eight names run anything; any other name is a usage error.
    return Fail(c, kExitUsage, "the command " + name + " is not available in this build");
}

}  // namespace sw::ctl
