/*
 * Runs the save dialog, makes the path end in the extension, asks before overwriting an existing
 * file, and writes the text through ReplaceFileContents, treating a nonzero result as a failure.
 */
#include "tools/ExportFile.h"

#include "files/AtomicFile.h"
#include "files/SettingsFile.h"

namespace sw {

std::string ExportTextFile(Dialogs& dialogs, const std::string& title, const std::string& folder,
                           const std::string& extension, const std::string& text) {
    const FileChoice choice = dialogs.SaveFile(title, "*" + extension, folder + "/*" + extension);
    if (!choice.chosen) return {};
    std::string path = choice.path;
    // The suffix check is case-sensitive: with ".txt", "report" becomes "report.txt" and
    // "report.TXT" becomes "report.TXT.txt".
    if (path.size() < extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        path += extension;
    if (FileExists(path) &&
        dialogs.MessageBox(choice.title + " already exists, Overwrite?", "File Exists",
                           Icon::Information, Buttons::YesNo) != Answer::Yes)
        return {};
    if (ReplaceFileContents(path, text) != 0) {
        dialogs.MessageBox(choice.title + " could not be saved.", title, Icon::Critical,
                           Buttons::Ok);
        return {};
    }
    return path;
}

}  // namespace sw
