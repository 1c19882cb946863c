// The user's side of a controller software update, from the file choice to the start of the
// download exchange (after the password form accepted the password and closed itself).
#pragma once

#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "state/SwitchState.h"

namespace sw {

class frmComms;
class DownloadProgress;

class UpdateFlow {
public:
    UpdateFlow(SwitchState& st, Dialogs& dialogs, frmComms& comms, DownloadProgress& download,
               std::function<void(const std::string&)> showStatus);

    // Choose the file, check its name, confirm, load it, show the progress window and hand
    // over to the link (frmComms::StartDownload). True when the download was started.
    bool Run();

private:
    SwitchState& st_;
    Dialogs& dialogs_;
    frmComms& comms_;
    DownloadProgress& download_;
    std::function<void(const std::string&)> showStatus_;
};

}  // namespace sw
