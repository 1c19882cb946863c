/*
 * Drives UpdateFlow through its file choice, name check, confirmation, HEX load and the start of
 * the download window, with fake dialogs, port, clock and host in place of the user and the
 * switch. Answers are queued in FakeDialogs before Run. Afterwards the tests check the boxes and
 * file questions it recorded, the status lines passed to the callback, and SwitchState's CommsStep
 * and BlockMap. The end of an exchange is imitated by hand: CommsStep goes back to 0, the link's
 * timer is stopped and the window's timer is started. After that, the window's OK turns the link's
 * polling back on.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <memory>

#include "files/TempDir.h"
#include "link/Comms.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "support/FakeSerialPort.h"
#include "support/QtApp.h"
#include "support/RecordingHost.h"
#include "update/FrmDownload.h"
#include "update/HexTestUtil.h"
#include "update/UpdateFlow.h"

namespace sw {
namespace {

using test::FakeDialogs;
using test::Record;
using test::TempDir;
using test::WriteBytes;

// The two lines are joined with a carriage return; the box text is compared exactly.
const char* kConfirm =
    "Are you sure you want to download new software for the switch controller?\r"
    "Any information sent(not saved) to the switch will be lost!";

class UpdateFlowTest : public ::testing::Test {
protected:
    QApplication& app = test::EnsureQApplication();  // before any widget
    TempDir dir;
    std::unique_ptr<SwitchState> st = std::make_unique<SwitchState>();
    test::FakeSerialPort port;
    test::FakeClock clock;
    test::RecordingHost host;
    // Members are built in declaration order: comms needs st, port, clock and host, download needs
    // comms, and flow needs all of them plus statuses, so this order must be kept.
    frmComms comms{*st, port, clock, host};
    FrmDownload download{comms};
    FakeDialogs dialogs;
    std::vector<std::string> statuses;
    // Each status line the flow reports is appended to statuses.
    UpdateFlow flow{*st, dialogs, comms, download,
                    [this](const std::string& s) { statuses.push_back(s); }};

    // A good HEX file with data only in block 0.
    std::string GoodFile(const std::string& name) {
        const std::string path = dir.File(name);
        // Eight bytes at address 0 mark block 0; the reset redirection marks block 764 as well.
        WriteBytes(path, Record(0, 0, {1, 2, 3, 4, 5, 6, 7, 8}) + "\n:00000001FF\n");
        return path;
    }
    void Choose(const std::string& path, const std::string& title) {
        // Queues an accepted file answer; title is what the dialog reports as the file's name,
        // kept apart from the path.
        dialogs.files.push_back({true, path, title});
    }
};

TEST_F(UpdateFlowTest, CancelledDialogEndsSilently) {
    // No file answer is queued, so the file question is the only exchange.
    EXPECT_FALSE(flow.Run());
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_FALSE(dialogs.fileAsks[0].save);
    EXPECT_EQ(dialogs.fileAsks[0].title, "Select file to download to the chip");
    EXPECT_EQ(dialogs.fileAsks[0].filter, "*.hex");
    EXPECT_EQ(dialogs.fileAsks[0].initialName, "5183*.hex");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(st->CommsStep, 0);
}

TEST_F(UpdateFlowTest, OnlyTheFileTitleIsChecked) {
    struct Case {
        std::string folder, title;
        bool valid;
    };
    // Only titles beginning with "5183" pass here, whatever the folder: a 5183 folder does not
    // rescue "x5183.hex", and "other" does not spoil "5183.hex".
    for (const Case& c :
         {Case{"5183", "x5183.hex", false}, Case{"", "518", false}, Case{"", "518.hex", false},
          Case{"", "1234.hex", false}, Case{"", "", false}, Case{"other", "5183.hex", true},
          Case{"", "5183ET v2.hex", true}}) {
        // Boxes are cleared per case so that index 0 is this case's box.
        dialogs.boxes.clear();
        std::filesystem::create_directories(dir.Path() / c.folder);
        Choose(GoodFile(c.folder.empty() ? "f.hex" : c.folder + "/f.hex"), c.title);
        dialogs.answers.push_back(Answer::No);  // stop at the confirmation when the name passes
        EXPECT_FALSE(flow.Run());
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.title;
        if (c.valid) {
            EXPECT_EQ(dialogs.boxes[0].title, "Confirm Software Download") << c.title;
        } else {
            EXPECT_EQ(dialogs.boxes[0].text, "This file does not appear to be valid") << c.title;
            EXPECT_EQ(dialogs.boxes[0].title, "Invalid File");
            EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
            // A rejected title never reaches the confirmation, so the queued No was not used and
            // is removed before the next case.
            dialogs.answers.clear();
        }
    }
    EXPECT_EQ(st->CommsStep, 0);
}

TEST_F(UpdateFlowTest, ConfirmationNoCancels) {
    // Set before Run to show that answering No leaves the state untouched: the file is loaded only
    // after the confirmation.
    st->BlockMap[3] = 0x55;  // an earlier image stays as it was
    Choose(GoodFile("5183.hex"), "5183.hex");
    dialogs.answers.push_back(Answer::No);
    EXPECT_FALSE(flow.Run());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, kConfirm);
    EXPECT_EQ(dialogs.boxes[0].title, "Confirm Software Download");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(statuses, std::vector<std::string>{"SOFTWARE UPDATE CANCELLED"});
    EXPECT_EQ(st->BlockMap[3], 0x55);
    EXPECT_EQ(st->CommsStep, 0);
    EXPECT_FALSE(download.isVisible());
}

TEST_F(UpdateFlowTest, FaultyFileStopsAfterItsMessage) {
    const std::string path = dir.File("5183bad.hex");
    // The checksum F0 does not match: 04+01+02+03+04 gives 0x0E, which needs F2.
    WriteBytes(path, ":0400000001020304F0\n");
    Choose(path, "5183bad.hex");
    EXPECT_FALSE(flow.Run());
    // The first box is the confirmation and the second the loader's error; nothing is reported as
    // cancelled.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].title, "File Error");
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(st->CommsStep, 0);
    EXPECT_FALSE(download.isVisible());
    // The failed load marks no block.
    for (int32_t mask : st->BlockMap) EXPECT_EQ(mask, 0);
}

TEST_F(UpdateFlowTest, StartsTheDownload) {
    // An earlier step is overwritten when the download starts.
    st->CommsStep = 7;
    Choose(GoodFile("5183v1.hex"), "5183v1.hex");
    ASSERT_TRUE(flow.Run());
    EXPECT_EQ(st->CommsStep, 100);
    EXPECT_TRUE(download.isVisible());
    EXPECT_EQ(download.windowTitle(), "Downloading Software to Switch");
    EXPECT_EQ(download.ProgressBar1->maximum(),
              2);  // block 0 and the block with the kept reset bytes
    EXPECT_EQ(download.ProgressBar1->value(), 0);
    EXPECT_EQ(download.Label3->text(), "0%");
    EXPECT_EQ(download.Label1->text(), "Downloading 5183v1.hex to the switch,\nPlease wait!");
    EXPECT_EQ(statuses, std::vector<std::string>{"DOWNLOADING 5183v1.hex TO THE SWITCH"});
    // OK stays off until the window's own timer fires after the exchange.
    EXPECT_FALSE(download.Command1->isEnabled());

    // While the exchange runs Escape does not close the window, and no second update starts.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&download, &escape);
    EXPECT_TRUE(download.isVisible());
    // The second Run asks for no file and only reports the download in progress.
    EXPECT_FALSE(flow.Run());
    EXPECT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_EQ(statuses.back(), "SOFTWARE DOWNLOAD ALREADY IN PROGRESS");

    // The exchange ended: the link stopped its timer and started the window's.
    st->CommsStep = 0;
    comms.SetTimer1Enabled(false);
    download.Timer1->start();
    EXPECT_FALSE(download.Command1->isEnabled());
    // Calling the timer's slot directly does what its timeout would: it enables OK and leaves the
    // timer inactive.
    download.Timer1_Timer();
    EXPECT_TRUE(download.Command1->isEnabled());
    EXPECT_FALSE(download.Timer1->isActive());

    download.Command1->click();
    EXPECT_TRUE(comms.Timer1Enabled());
    EXPECT_FALSE(download.isVisible());
}

TEST_F(UpdateFlowTest, WindowTimerEnablesOk) {
    // Before any update the window shows its initial 100% and an idle single-shot timer of 2.5 s.
    EXPECT_EQ(download.Label3->text(), "100%");
    EXPECT_EQ(download.Command1->text(), "OK");
    EXPECT_EQ(download.Timer1->interval(), 2500);
    EXPECT_TRUE(download.Timer1->isSingleShot());
    EXPECT_FALSE(download.Timer1->isActive());
    download.Command1->setEnabled(false);
    download.Timer1->setInterval(1);  // the real 2.5 s are not worth waiting for here
    download.Timer1->start();
    QElapsedTimer waited;
    waited.start();
    // Waits up to 2 s, handling events in slices of at most 10 ms, until the timer's timeout has
    // enabled OK.
    while (!download.Command1->isEnabled() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(download.Command1->isEnabled());
    EXPECT_FALSE(download.Timer1->isActive());
}

TEST_F(UpdateFlowTest, ClosingAfterTheEndResumesPolling) {
    download.show();
    download.Command1->setEnabled(true);
    // The link's timer starts off in this fixture, so it being on below is the window's doing.
    ASSERT_FALSE(comms.Timer1Enabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&download, &escape);
    EXPECT_FALSE(download.isVisible());
    EXPECT_TRUE(comms.Timer1Enabled());

    comms.SetTimer1Enabled(false);
    download.show();
    EXPECT_TRUE(download.close());  // e.g. when the program ends
    EXPECT_TRUE(comms.Timer1Enabled());
}

// A new update started while the window of the last one still waits for its "OK" (before or
// after the window's timer enabled it): the old window is closed as "OK" does, so the link never
// stays stopped, whether the new update starts or is given up.
TEST_F(UpdateFlowTest, SecondUpdateBeforeOkNeverLeavesTheLinkStopped) {
    // Imitates the link at the end of an exchange; with okEnabled the window's timer has also
    // already fired.
    auto finishExchange = [&](bool okEnabled) {
        // What the link does when an exchange ends.
        st->CommsStep = 0;
        comms.SetTimer1Enabled(false);
        download.Timer1->start();
        if (okEnabled) download.Timer1_Timer();
    };
    for (bool okEnabled : {false, true}) {
        SCOPED_TRACE(okEnabled ? "OK enabled" : "OK not yet enabled");
        Choose(GoodFile("5183v1.hex"), "5183v1.hex");
        ASSERT_TRUE(flow.Run());
        finishExchange(okEnabled);

        // A second update goes ahead with a running link and a window that will enable "OK".
        Choose(GoodFile("5183v2.hex"), "5183v2.hex");
        ASSERT_TRUE(flow.Run());
        EXPECT_EQ(st->CommsStep, 100);
        EXPECT_TRUE(comms.Timer1Enabled());
        EXPECT_TRUE(download.isVisible());
        EXPECT_FALSE(download.Command1->isEnabled());
        EXPECT_FALSE(download.Timer1->isActive()) << "the old timer would enable OK mid-exchange";
        finishExchange(true);
        download.Command1->click();
        EXPECT_TRUE(comms.Timer1Enabled());

        // An update given up after the old window was closed leaves the link polling.
        Choose(GoodFile("5183v3.hex"), "5183v3.hex");
        ASSERT_TRUE(flow.Run());
        // The third update is left at its end, OK enabled or not, when a fourth is refused at the
        // confirmation.
        finishExchange(okEnabled);
        dialogs.answers.push_back(Answer::No);
        Choose(GoodFile("5183v4.hex"), "5183v4.hex");
        EXPECT_FALSE(flow.Run());
        // Closing the old window as OK does has turned the link's polling back on, although no new
        // download started.
        EXPECT_TRUE(comms.Timer1Enabled());
        EXPECT_FALSE(download.isVisible());
        EXPECT_EQ(st->CommsStep, 0);
    }
}

TEST_F(UpdateFlowTest, ProgressCountsEveryMarkedBlock) {
    // 16 blocks in word 0 plus bits 0 and 12 of word 47 give 18.
    st->BlockMap[0] = 0xFFFF;
    st->BlockMap[47] = 0x1001;
    st->BlockMap[48] = 0x10000;  // not a block
    download.ResetProgress(*st);
    EXPECT_EQ(download.ProgressBar1->maximum(), 18);
    EXPECT_EQ(download.Label3->text(), "0%");
}

}  // namespace
}  // namespace sw
