// The link to one switch for the command line: the program's own state, serial port and link,
// with a host that follows the online state, counts poll cycles and reports what the link says
// instead of showing it in windows.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "link/Comms.h"
#include "link/LinkHost.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "state/SwitchState.h"

namespace sw::ctl {

struct CtlOptions;

// How a wait for the switch ended.
enum class WaitResult { Done, NoReply, TimedOut };

class CtlSession : public LinkHost {
public:
    // `workFolder`: where comN links and settings.ini are looked for.
    explicit CtlSession(std::string workFolder);
    ~CtlSession() override;

    SwitchState& State() { return *st_; }
    const SwitchState& State() const { return *st_; }
    frmComms& Comms() { return *comms_; }
    // The device the session opens (or opened).
    std::string DevicePath() const { return port_.TargetPath(); }

    // Chooses the port from the options (or settings.ini) and opens it; false with one line in
    // `error` ("cannot open /dev/ttyS0: Permission denied ...").
    bool Open(const CtlOptions& options, std::string& error);
    // Starts the poll cycle (the first request goes out at once).
    void StartPolling();

    // Runs the event loop until `done`, the switch falls silent (three seconds without a reply)
    // or `seconds` pass.
    WaitResult RunUntil(const std::function<bool()>& done, double seconds);
    // Polls until `count` more complete poll cycles have been read.
    WaitResult PollCycles(int count, double seconds);
    // Polls until the port loads have a sample of one whole second (after the warm-up cycles).
    WaitResult WaitForLoads(double seconds);
    // Reads the learned MAC address table from its start to its end.
    WaitResult ReadMacTable(double seconds);

    bool Online() const { return online_; }
    long Cycles() const { return cycles_; }
    int OfflineCount() const { return offlines_; }

    // The status line texts of the link (acknowledgements, download results).
    std::function<void(const std::string&)> onStatus;
    // The download window's labels and progress.
    std::function<void(const std::string&)> onLabel1, onLabel2;
    std::function<void(int value, int maximum)> onProgress;
    // Every complete poll cycle; the switch going offline.
    std::function<void()> onCycle, onOffline;

    void SetDownloadMaximum(int maximum);
    bool DownloadFinished() const { return downloadEnded_; }

    // LinkHost
    void ShowStatus(const std::string& text) override;
    void RefreshDisplay() override;
    void GoOffline() override;
    void LockCurrentPage() override {}
    bool CommSettingVisible() const override { return false; }
    void SetDownloadLabel1(const std::string& text) override;
    void SetDownloadLabel2(const std::string& text) override;
    void SetDownloadLabel3(const std::string&) override {}
    int DownloadProgressValue() const override { return progressValue_; }
    int DownloadProgressMaximum() const override { return progressMaximum_; }
    void SetDownloadProgressValue(int value) override;
    void DownloadEnded() override { downloadEnded_ = true; }

private:
    std::unique_ptr<SwitchState> st_;
    QtSerialPort port_;
    SystemClock clock_;
    std::unique_ptr<frmComms> comms_;
    bool online_ = false;
    bool everOnline_ = false;
    bool silent_ = false;  // the link declared the switch offline during the current wait
    long cycles_ = 0;
    int offlines_ = 0;
    int progressValue_ = 0;
    int progressMaximum_ = 0;
    bool downloadEnded_ = false;
    bool macTableRead_ = false;
};

}  // namespace sw::ctl
