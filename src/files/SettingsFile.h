// The settings file: the switch's registers as a 198-line CSV file, written from the state
// image and read back into a four-row write request.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "state/SwitchState.h"

namespace sw {

using StatusFn = std::function<void(const std::string&)>;

inline constexpr int kSettingsFileLines = 198;

// True when the file's length can be read (it exists and is accessible). Never throws.
bool FileExists(const std::string& path);

// The file's exact contents for the state image (198 lines, each ended by CR LF).
std::string SettingsFileText(const SwitchState& st);

// Writes the settings file. The text goes to a temporary file in the same folder that is then
// renamed into place, so a partly written file never takes the name. False when the file
// could not be created or written (the target is then left as it was).
bool WriteSettingsFile(const SwitchState& st, const std::string& path);

// File menu "&Save Switch Settings": save dialog, ".csv" rule, overwrite question, write,
// status line.
void SaveSettings(SwitchState& st, Dialogs& dialogs, const StatusFn& showStatus);

enum class SettingsFileResult { Queued, Invalid, HasErrors };

// A settings file read and checked as Open and Send checks it, without queuing anything.
struct SettingsFileRead {
    SettingsFileResult result = SettingsFileResult::Invalid;  // Queued: every value is good
    int line = 0;  // the line that failed (counted from 1); past the last line when it ended early
    std::string reason;  // what is wrong with that line, in words
    // Rows 0 to 3 (registers 0 to 109, 110 to 127, 160 to 191, 256 to 287), values only.
    std::array<RequestRow, 4> rows{};
};

SettingsFileRead ReadSettingsFile(const std::string& path);
// The same checks on a settings file's contents.
SettingsFileRead ReadSettingsText(std::string text);

// The rows of a good file as Open and Send/Save queues them: mode 1 send or 2 save, the unit
// name row always saved; starts 0, 110, 160, 256, counts 96, 18, 32, 32.
std::array<RequestRow, 4> SettingsFileRequest(const SettingsFileRead& read, int mode);
// The status text of a file that is not good: "CSV File(<title>) Invalid" or "... Has Errors";
// empty for a good one.
std::string SettingsFileStatus(const SettingsFileRead& read, const std::string& title);

// Reads a settings file and, when every value is good, queues it as four rows (mode = 1 send,
// 2 save; the unit name row is always saved). Invalid or faulty files only show their status
// text; the request table and the request counters are then left untouched.
SettingsFileResult SendSettingsFile(SwitchState& st, int mode, const FileChoice& file,
                                    const StatusFn& showStatus);
// The second half of SendSettingsFile: `read` is what reading `file` gave.
SettingsFileResult TakeSettingsFile(SwitchState& st, int mode, const SettingsFileRead& read,
                                    const FileChoice& file, const StatusFn& showStatus);

// File menu "Open and Send/Save Settings" once editing is enabled: open dialog, then
// SendSettingsFile. Nothing happens when the dialog is cancelled.
void OpenSettingsFile(SwitchState& st, Dialogs& dialogs, int mode, const StatusFn& showStatus);

}  // namespace sw
