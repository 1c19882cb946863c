// What the link needs from the user interface. The application implements it; tests and
// benchmarks use a recording stub.
#pragma once

#include <string>

namespace sw {

class LinkHost {
public:
    virtual ~LinkHost() = default;

    virtual void ShowStatus(const std::string& text) = 0;
    virtual void RefreshDisplay() = 0;
    virtual void GoOffline() = 0;
    // LockControls with the page on show (after the editing mode timed out).
    virtual void LockCurrentPage() = 0;
    // True while the comm-port dialog is open: the link then leaves the port alone.
    virtual bool CommSettingVisible() const = 0;

    // The download progress window.
    virtual void SetDownloadLabel1(const std::string& text) = 0;  // what / failure reason
    virtual void SetDownloadLabel2(const std::string& text) = 0;  // current activity
    virtual void SetDownloadLabel3(const std::string& text) = 0;  // percentage
    virtual int DownloadProgressValue() const = 0;
    virtual int DownloadProgressMaximum() const = 0;
    virtual void SetDownloadProgressValue(int value) = 0;
    // The exchange ended: start the window's 2.5 s timer that enables its "OK".
    virtual void DownloadEnded() = 0;
};

}  // namespace sw
