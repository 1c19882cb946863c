#include "CtlSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "CtlOptions.h"
#include "PortFailure.h"
#include "files/SettingsIni.h"
#include "link/Crc.h"
#include "link/Protocol.h"
#include "model/OverviewModel.h"
#include "state/RegisterMap.h"
#include "state/Bits.h"
#include "state/Counters.h"

namespace sw::ctl {

namespace {
constexpr int kWarmUpCycles = 10;  // as after going offline: the first counts are not a second's
}

CtlSession::CtlSession(std::string workFolder)
    : st_(std::make_unique<SwitchState>()), port_(workFolder) {
    st_->AppPath = std::move(workFolder);
    BuildCrcTables(*st_);
    comms_ = std::make_unique<frmComms>(*st_, port_, clock_, *this);
    // The state of a program that has not heard from the switch yet.
    st_->CommsStep = step::kSettingsFirst;
    st_->FirstReadPending = true;
    st_->WarmUpCycles = kWarmUpCycles;
}

CtlSession::~CtlSession() {
    comms_.reset();
    port_.Close();
}

bool CtlSession::Open(const CtlOptions& options, std::string& error) {
    int number = options.port;
    if (!options.device.empty()) {
        port_.SetDevicePath(options.device);
    } else {
        if (number == 0) {
            // As the desktop program: the last CommPort of settings.ini, port 1 without one.
            number = 1;
            const SettingsIniContent ini = ReadSettingsIni(st_->AppPath);
            for (double n : ini.ports) {
                const double p = RoundHalfEven(n);
                if (p >= 1 && p <= 99) number = static_cast<int>(p);
            }
        }
        port_.SetCommPort(number);
    }
    st_->CommPort = static_cast<int16_t>(number);
    port_.SetSettings(kNormalLine);
    port_.SetRTSEnable(true);
    const std::string path = port_.TargetPath();
    if (const int code = port_.Open()) {
        error = "cannot open " + (path.empty() ? "port " + std::to_string(number) : path) + ": " +
                PortFailureReason(path, code);
        return false;
    }
    return true;
}

void CtlSession::StartPolling() {
    comms_->Form_Load();
    comms_->SetTimer1Enabled(true);
    comms_->send_packet();
}

WaitResult CtlSession::RunUntil(const std::function<bool()>& done, double seconds) {
    silent_ = false;
    QElapsedTimer t;
    t.start();
    // The link's 100 ms timer wakes the loop at least that often.
    while (!done()) {
        if (silent_) return WaitResult::NoReply;
        if (t.elapsed() >= seconds * 1000) return WaitResult::TimedOut;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return WaitResult::Done;
}

WaitResult CtlSession::PollCycles(int count, double seconds) {
    const long target = cycles_ + count;
    return RunUntil([&] { return cycles_ >= target; }, seconds);
}

WaitResult CtlSession::WaitForLoads(double seconds) {
    // Counting starts once the warm-up is over; the first load sample after it covers only
    // part of a second, the second one a whole second.
    int samples = -1;
    int16_t slot = st_->LoadSlot;
    return RunUntil(
        [&] {
            if (st_->WarmUpCycles > 0) return false;
            if (st_->LoadSlot != slot) {
                slot = st_->LoadSlot;
                ++samples;
            }
            if (samples < 0) {
                samples = 0;
                slot = st_->LoadSlot;
            }
            return samples >= 2;
        },
        seconds);
}

WaitResult CtlSession::ReadMacTable(double seconds) {
    // The table is read block by block from offset 0; after the last block the link's offset
    // returns to 0.
    macTableRead_ = false;
    st_->DynamicMacOffset = 0;
    st_->RequestedStep = step::kDynamicMac;
    const WaitResult r = RunUntil([&] { return macTableRead_; }, seconds);
    st_->RequestedStep = step::kSettingsFirst;
    return r;
}

void CtlSession::ShowStatus(const std::string& text) {
    if (onStatus && !text.empty()) onStatus(text);
}

void CtlSession::RefreshDisplay() {
    if (!online_) {
        // Back online after a silence: the counts start again, as on the desktop. The first
        // answer ever keeps what it brought: the switch's counts since it was last read.
        online_ = true;
        if (everOnline_) ClearCounters(*st_);
        everOnline_ = true;
    }
    // The link speed of each port, which the load computation needs, as the Overview sets it.
    for (int p = 0; p < reg::kPorts; ++p) {
        const auto& image = st_->SettingsImage;
        const int b = reg::PortBase(p);
        st_->PortTraffic[static_cast<size_t>(p)].Speed =
            model::DecodePortLink(image[static_cast<size_t>(b + reg::kSpeedControl)],
                                  image[static_cast<size_t>(b + reg::kPortPower)],
                                  image[static_cast<size_t>(b + reg::kPortStatus)])
                .speedClass;
    }
    if (st_->CommsStep == step::kDynamicMac && st_->DynamicMacOffset == 0) macTableRead_ = true;
    if (st_->CommsStep == step::kSettingsFirst) {
        ++cycles_;
        if (onCycle) onCycle();
    }
}

void CtlSession::GoOffline() {
    silent_ = true;
    if (!online_) return;
    online_ = false;
    ++offlines_;
    st_->CommsStep = step::kSettingsFirst;
    st_->FirstReadPending = true;
    st_->WarmUpCycles = kWarmUpCycles;
    st_->SettingsImage.fill(0);
    if (onOffline) onOffline();
}

void CtlSession::SetDownloadLabel1(const std::string& text) {
    if (onLabel1) onLabel1(text);
}

void CtlSession::SetDownloadLabel2(const std::string& text) {
    if (onLabel2) onLabel2(text);
}

void CtlSession::SetDownloadMaximum(int maximum) {
    progressMaximum_ = maximum;
    progressValue_ = 0;
    downloadEnded_ = false;
}

void CtlSession::SetDownloadProgressValue(int value) {
    progressValue_ = value;
    if (onProgress) onProgress(progressValue_, progressMaximum_);
}

}  // namespace sw::ctl
