// The update flow after a correct password: file, name check, confirmation, load, hand-over.
#include "update/UpdateFlow.h"

#include <utility>

#include "link/Comms.h"
#include "update/FrmDownload.h"
#include "update/HexLoader.h"
#include "update/UpdateRules.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace sw {

UpdateFlow::UpdateFlow(SwitchState& st, Dialogs& dialogs, frmComms& comms, FrmDownload& download,
                       std::function<void(const std::string&)> showStatus)
    : st_(st),
      dialogs_(dialogs),
      comms_(comms),
      download_(download),
      showStatus_(std::move(showStatus)) {}

bool UpdateFlow::Run() {
    // A download in progress keeps its image: loading another file now would mix two images.
    if (st_.CommsStep >= 100 && st_.CommsStep <= 102) {
        download_.raise();
        showStatus_("SOFTWARE DOWNLOAD ALREADY IN PROGRESS");
        return false;
    }
    // The window of a finished exchange may still wait for its "OK" (the link's watchdog is off
    // until then): close it as "OK" does, so that the link polls again whatever follows.
    if (download_.isVisible() || download_.Timer1->isActive()) download_.CloseFinished();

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

    download_.show();
    download_.CentreOnScreen();
    download_.ResetProgress(st_);
    showStatus_("DOWNLOADING " + file.title + " TO THE SWITCH");
    download_.Label1->setText(
        QString::fromStdString("Downloading " + file.title + " to the switch,\nPlease wait!"));
    download_.Label2->clear();
    download_.Command1->setEnabled(false);
    // The exchange relies on the watchdog to repeat what the loader does not answer.
    comms_.SetTimer1Enabled(true);
    st_.CommsStep = 100;
    return true;
}

}  // namespace sw
