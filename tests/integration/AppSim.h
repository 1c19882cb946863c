#pragma once

// The whole program (main window, link, real serial port on the simulator's pseudo-terminal,
// system clock) against switchsim, offscreen. Message boxes and file dialogs are scripted.

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/MainWindow.h"
#include "app/FrmPassword.h"
#include "app/frmStartup.h"
#include "pages/frmGeneral.h"
#include "platform/QtSerialPort.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/QtApp.h"
#include "support/SimProcess.h"

namespace sw::test {

// Runs the event loop until `done` holds or the time is up.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class AppSim : public ::testing::Test {
protected:
    // Extra simulator options for a test (before SetUp).
    virtual std::vector<std::string> SimArgs() { return {}; }
    // A folder for the simulator that outlives it (before SetUp); empty: a fresh one of its own.
    // A kept folder lets a test restart the simulator on its saved state (RestartSim).
    virtual std::string SimFolder() { return {}; }

    void SetUp() override {
        EnsureQApplication();
        sim = std::make_unique<SimProcess>(SimArgs(), 1, SimFolder());
        ASSERT_TRUE(sim->Ready()) << sim->Error();
        std::ofstream(sim->folder() + "/settings.ini", std::ios::binary) << "CommPort =1\r\n";
        oldDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(sim->folder()));
        st = std::make_unique<SwitchState>();
        port = std::make_unique<QtSerialPort>(sim->folder());
        window = std::make_unique<MainWindow>(AppServices{*st, *port, clock, dialogs, shell});
        splash = std::make_unique<frmStartup>(*window);
        splash->Form_Load();
        ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    }
    void TearDown() override {
        splash.reset();
        window.reset();
        port.reset();
        QDir::setCurrent(oldDir);
        sim.reset();
    }
    // Stops the simulator and starts it again in the same (kept) folder with the same options,
    // as a switch that is powered off and on. The program finds it again through the port link
    // in that folder once it has noticed the silence and reopened its port.
    bool RestartSim() {
        const std::string folder = SimFolder();
        if (folder.empty() || folder != sim->folder()) return false;
        sim.reset();
        sim = std::make_unique<SimProcess>(SimArgs(), 1, folder);
        return sim->Ready();
    }
    QString Caption() const { return window->general->Label17->text(); }
    bool Online() const { return Caption() == "SWITCH RUNNING" || Caption() == "SWITCH STOPPED"; }
    // Online, and a full poll cycle has refreshed the page since.
    bool WaitOnline(int timeoutMs = 15000) {
        return RunUntil(
            [this] { return splash->HandedOver() && Online() && !st->FirstReadPending; },
            timeoutMs);
    }
    void EnableEditing() {
        window->RequestEditing();
        window->password->pw_text->setText("470815");
        window->password->Command2_Click();
    }
    std::string Status() const { return window->statusbar->text().toStdString(); }
    bool WaitStatusEndsWith(const std::string& tail, int timeoutMs = 10000) {
        return RunUntil(
            [&] {
                std::string s = Status();
                return s.size() >= tail.size() &&
                       s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
            },
            timeoutMs);
    }
    // Until the next complete poll cycle has refreshed the page on show.
    bool WaitFreshCycle(int timeoutMs = 10000) {
        RunUntil([this] { return st->CommsStep != 10; }, 2000);
        return RunUntil([this] { return st->CommsStep == 10; }, timeoutMs) &&
               RunUntil([this] { return st->CommsStep == 0; }, timeoutMs);
    }

    std::unique_ptr<SimProcess> sim;
    QString oldDir;
    std::unique_ptr<SwitchState> st;
    std::unique_ptr<QtSerialPort> port;
    SystemClock clock;
    FakeDialogs dialogs;
    FakeShell shell;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<frmStartup> splash;
};

}  // namespace sw::test
