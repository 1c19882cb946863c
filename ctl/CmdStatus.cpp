// status: what the Overview shows, with each port's load of the last second and every setting
// in words.
#include <cstdio>

#include "Commands.h"
#include "CtlOptions.h"
#include "ExitCodes.h"
#include "StatusReport.h"

namespace sw::ctl {

namespace {
std::string PcVersion() {
    char text[32];
    std::snprintf(text, sizeof text, "v%d.%02d.%02d", SWITCH_VERSION_MAJOR, SWITCH_VERSION_MINOR,
                  SWITCH_VERSION_REVISION);
    return text;
}
}  // namespace

int RunStatus(const CommandContext& c) {
    CtlSession session(c.workFolder);
    if (int status = ConnectAndPoll(c, session)) return status;
    const WaitResult r = session.WaitForLoads(c.options.timeoutSeconds);
    if (r != WaitResult::Done) return WaitFailed(c, session, r, "measuring the port loads");
    const SwitchState& st = session.State();
    c.out << (c.options.json ? StatusJson(st, session.DevicePath(), PcVersion())
                             : StatusText(st, session.DevicePath(), PcVersion()));
    return kExitOk;
}

}  // namespace sw::ctl
