// The commands of switchctl. Each returns the program's exit status (ExitCodes.h) and writes
// its result to `out` and any failure as one line to `err`.
#pragma once

#include <ostream>
#include <string>

#include "CtlSession.h"

namespace sw::ctl {

struct CtlOptions;

struct CommandContext {
    const CtlOptions& options;
    std::ostream& out;
    std::ostream& err;
    std::string workFolder;  // where comN links and settings.ini are looked for
};

int RunCommand(const CommandContext& c);

int RunStatus(const CommandContext& c);
int RunBackup(const CommandContext& c);
int RunRestore(const CommandContext& c);
int RunDiff(const CommandContext& c);
int RunCounters(const CommandContext& c);
int RunMacs(const CommandContext& c);
int RunUpdate(const CommandContext& c);
int RunExporter(const CommandContext& c);

// Shared by the commands: one line on standard error, and the exit status.
int Fail(const CommandContext& c, int status, const std::string& message);
// Opens the session's port and polls one complete cycle; 0, or the exit status after the
// failure was reported.
int ConnectAndPoll(const CommandContext& c, CtlSession& session);
// Why an input file cannot be read ("No such file or directory", "is a folder", ...).
std::string ReadFailureReason(const std::string& path);
// The failure line of a wait that ended without its result.
int WaitFailed(const CommandContext& c, const CtlSession& session, WaitResult result,
               const std::string& what);

}  // namespace sw::ctl
