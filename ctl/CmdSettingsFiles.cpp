// backup, restore and diff: the switch's settings to and from a settings file, with the
// desktop program's own writer and reader, and what a file would change on the switch.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Commands.h"
#include "CtlOptions.h"
#include "ExitCodes.h"
#include "files/SettingsFile.h"
#include "model/SettingsDiff.h"

namespace sw::ctl {

namespace {

std::string FileTitle(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Why a file cannot be written to `path`, as well as can be told afterwards.
std::string WriteFailureReason(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return "the folder " + folder.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (access(folder.c_str(), W_OK) != 0)
        return "the folder " + folder.string() + ": " + std::strerror(errno);
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return std::string("the file is write-protected");
    return "the file could not be written (disk full?)";
}

}  // namespace

std::string ReadFailureReason(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return "cannot be read";
}

namespace {

// The four rows of a settings file, for messages.
const char* const kRowNames[4] = {
    "the settings (registers 0 to 95)", "the unit name (registers 110 to 127)",
    "the static MAC table (registers 160 to 191)", "the VLAN table (registers 256 to 287)"};

// Reads a settings file with the checks of Open and Send; 0, or the exit status after the
// fault was reported with its line.
int ReadCheckedSettingsFile(const CommandContext& c, const std::string& path,
                            SettingsFileRead& read) {
    read = ReadSettingsFile(path);
    if (read.result == SettingsFileResult::Queued) return kExitOk;
    if (read.result == SettingsFileResult::Invalid && read.line == 0)
        return Fail(c, kExitBadFile, path + ": " + ReadFailureReason(path));
    return Fail(c, kExitBadFile, path + ":" + std::to_string(read.line) + ": " + read.reason);
}

}  // namespace

int RunBackup(const CommandContext& c) {
    const std::string& path = c.options.files.front();
    CtlSession session(c.workFolder);
    if (int status = ConnectAndPoll(c, session)) return status;
    if (!WriteSettingsFile(session.State(), path))
        return Fail(c, kExitWriteFile, "cannot write " + path + ": " + WriteFailureReason(path));
    c.out << "saved the settings of the switch on " << session.DevicePath() << " to " << path
          << "\n";
    return kExitOk;
}

int RunRestore(const CommandContext& c) {
    const std::string& path = c.options.files.front();
    // The file is checked before the switch is touched: a faulty file sends nothing.
    SettingsFileRead read;
    if (int status = ReadCheckedSettingsFile(c, path, read)) return status;

    CtlSession session(c.workFolder);
    if (int status = ConnectAndPoll(c, session)) return status;

    std::string outcome;
    int refusedRow = -1;
    session.onStatus = [&](const std::string& text) {
        if (!outcome.empty()) return;
        outcome = text;
        if (text.rfind("FAILED TO ", 0) == 0) refusedRow = session.State().RequestIndex;
    };
    const int mode = c.options.save ? 2 : 1;
    std::string fileStatus;
    const SettingsFileResult queued =
        SendSettingsFile(session.State(), mode, FileChoice{true, path, FileTitle(path)},
                         [&](const std::string& t) { fileStatus = t; });
    if (queued != SettingsFileResult::Queued)  // the file changed since it was checked
        return Fail(c, kExitBadFile, path + ": " + fileStatus);

    const WaitResult r =
        session.RunUntil([&] { return !outcome.empty(); }, c.options.timeoutSeconds);
    if (r != WaitResult::Done) {
        const int accepted = session.State().RequestIndex;
        return WaitFailed(
            c, session, r,
            "after " + std::to_string(accepted) + " of 4 parts of " + path + " were accepted");
    }
    if (refusedRow >= 0)
        return Fail(c, kExitRefused,
                    "the switch refused " + std::string(kRowNames[std::clamp(refusedRow, 0, 3)]) +
                        ": " + outcome);
    c.out << outcome << "\n";
    return kExitOk;
}

int RunDiff(const CommandContext& c) {
    const std::string& path = c.options.files.front();
    SettingsFileRead read;
    if (int status = ReadCheckedSettingsFile(c, path, read)) return status;

    CtlSession session(c.workFolder);
    if (int status = ConnectAndPoll(c, session)) return status;
    // The rows as restore would send them, laid over the registers just read.
    const auto rows = SettingsFileRequest(read, 1);
    const std::vector<model::DiffGroup> groups =
        model::SettingsDiff(session.State(), {rows.begin(), rows.end()});
    if (groups.empty()) {
        c.out << "Nothing differs: " << path << " holds the switch's settings.\n";
        return kExitOk;
    }
    c.out << model::DiffText(groups);
    return kExitDiffers;
}

}  // namespace sw::ctl
