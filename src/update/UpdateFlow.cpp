// The update flow after a correct password: file, name check, confirmation, load, hand-over.
#include "update/UpdateFlow.h"

#include <utility>

#include "link/Comms.h"
#include "link/Requests.h"
#include "update/DownloadProgress.h"
#include "update/HexLoader.h"
#include "update/UpdateRules.h"

namespace sw {

UpdateFlow::UpdateFlow(SwitchState& st, Dialogs& dialogs, frmComms& comms,
                       DownloadProgress& download,
                       std::function<void(const std::string&)> showStatus)
    : st_(st),
      dialogs_(dialogs),
      comms_(comms),
      download_(download),
      showStatus_(std::move(showStatus)) {}

bool UpdateFlow::Run() {
    // A download in progress keeps its image: loading another file now would mix two images.
    if (DownloadRunning(st_)) {
        download_.BringToFront();
        showStatus_("SOFTWARE DOWNLOAD ALREADY IN PROGRESS");
        return false;
    }
    // The window of a finished exchange may still wait for its "OK" (the link's watchdog is off
    // until then): close it as "OK" does, so that the link polls again whatever follows.
    if (download_.InUse()) download_.CloseFinished();

    FileChoice file =
        dialogs_.OpenFile("Select file to download to the chip", "*.hex", "5183*.hex");
    if (!file.chosen) return false;

    if (!IsSwitchSoftwareFile(file.title)) {
        dialogs_.MessageBox("This file does not appear to be valid", "Invalid File",
                            Icon::Information, Buttons::Ok);
        return false;
    }

    Answer answer = dialogs_.MessageBox(kConfirmDownloadText, "Confirm Software Download",
                                        Icon::Information, Buttons::YesNo);
    if (answer != Answer::Yes) {
        showStatus_("SOFTWARE UPDATE CANCELLED");
        return false;
    }

    HexLoader loader(st_, dialogs_);
    if (!loader.LoadHexFile(file.path)) return false;

    download_.Begin(st_, file.title);
    showStatus_("DOWNLOADING " + file.title + " TO THE SWITCH");
    comms_.StartDownload();
    return true;
}

}  // namespace sw
