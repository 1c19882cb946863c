// What the update flow needs of the download progress window (FrmDownload implements it; tests
// may use a stub). The link reports the exchange's progress to the window through LinkHost.
#pragma once

#include <string>

#include "state/SwitchState.h"

namespace sw {

class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;

    // The window is on show, or a finished exchange's window still waits for its "OK".
    virtual bool InUse() const = 0;
    // Brings the window of the running exchange to the front.
    virtual void BringToFront() = 0;
    // Closes a finished exchange's window as its "OK" does (the link polls again).
    virtual void CloseFinished() = 0;
    // Shows the window, centred, for a new exchange of the blocks marked in `st`: "Downloading
    // <title> to the switch," and "Please wait!", no activity yet, no block accepted, "OK" off.
    virtual void Begin(const SwitchState& st, const std::string& title) = 0;
};

}  // namespace sw
