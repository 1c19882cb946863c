/*
 * Test fixture that builds the main window over a fake port, clock, dialogs and shell, inside a
 * temporary folder made the current one. TearDown restores the previous folder. StartUp writes
 * settings.ini there before running the start-up form. Status and Stamped let tests compare the
 * status line with the clock-stamped text expected.
 */
#pragma once

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fstream>
#include <memory>

#include "app/MainWindow.h"
#include "app/frmStartup.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "support/FakeSerialPort.h"
#include "support/FakeShell.h"
#include "support/QtApp.h"

namespace sw::test {

// The main window with fake services, started in a temporary folder.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(dir.isValid());
        oldDir = QDir::currentPath();
        // Done before the window is built, so relative file names resolve inside the temporary
        // folder from the start.
        QDir::setCurrent(dir.path());
        st = std::make_unique<SwitchState>();
        window = std::make_unique<MainWindow>(AppServices{*st, port, clock, dialogs, shell});
    }
    void TearDown() override {
        // The splash was built with a reference to the window, so it must go first.
        splash.reset();
        window.reset();
        QDir::setCurrent(oldDir);
    }
    void WriteIni(const std::string& text) {
        std::ofstream(dir.filePath("settings.ini").toStdString(), std::ios::binary) << text;
    }
    std::string ReadFile(const QString& name) {
        std::ifstream in(dir.filePath(name).toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Start-up through to the Overview in the offline state.
    void StartUp(const std::string& ini = "CommPort =1\r\n") {
        WriteIni(ini);
        splash = std::make_unique<frmStartup>(*window);
        splash->Form_Load();
        // The fake clock moves 3 s before CheckPause, so no real waiting is needed.
        clock.Advance(std::chrono::seconds(3));
        splash->CheckPause();
    }
    // What the status line shows for a text shown now.
    std::string Stamped(const std::string& text) {
        // Uses the fake clock's time in local hh:mm:ss, for example "12:00:05 -:- text".
        QDateTime t = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.now.time_since_epoch())
                .count());
        return t.toString("hh:mm:ss").toStdString() + " -:- " + text;
    }
    std::string Status() { return window->statusbar->text().toStdString(); }

    QTemporaryDir dir;
    QString oldDir;
    std::unique_ptr<SwitchState> st;
    FakeSerialPort port;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeShell shell;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<frmStartup> splash;
};

}  // namespace sw::test
