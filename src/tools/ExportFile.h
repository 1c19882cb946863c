// Saving a text a tool window made (a list, a report) to a file the user chooses: the save
// dialog, the extension added when left out, the overwrite question, and a message when the
// file cannot be written.
#pragma once

#include <string>

#include "platform/Dialogs.h"

namespace sw {

// `extension` with its dot (".csv", ".txt"); the dialog starts in `folder`. Returns the path
// written, or empty when the user cancelled, declined to overwrite or the write failed (after
// a message box naming the file).
std::string ExportTextFile(Dialogs& dialogs, const std::string& title, const std::string& folder,
                           const std::string& extension, const std::string& text);

}  // namespace sw
