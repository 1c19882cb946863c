/*
 * Tests the main window through the fixture's shared state `st`, fake port, dialogs, shell and
 * clock. SetUp runs the fixture's StartUp, so each test begins with the window offline, where tab
 * changes are refused. ComeOnline stands for the first reply: it clears FirstReadPending and marks
 * SettingsImage[1], then lets RefreshDisplay make the change to online. The tests then drive the
 * window's public methods and its dialogs' click handlers directly. They check labels, enabled
 * states, shortcuts, the stamped status line and the link fields that page changes set
 * (RequestedStep, RefreshCountdown).
 */
#include "AppFixture.h"

#include <QCloseEvent>

#include "app/FrmCommSetting.h"
#include "app/FrmPassword.h"
#include "pages/frmGeneral.h"
#include "pages/frmVLAN.h"

namespace sw::test {

class FrameTest : public AppFixture {
protected:
    // The base SetUp runs first so that StartUp works on the fixture's freshly built objects.
    void SetUp() override {
        AppFixture::SetUp();
        StartUp();
    }
    // A reply arrived: the display refresh finds the offline marker and goes online.
    void ComeOnline() {
        st->FirstReadPending = false;
        st->SettingsImage[1] = 1;
        window->RefreshDisplay();
    }
};

TEST_F(FrameTest, OnlineAfterAReplyAndOfflineAgain) {
    // A nonzero counter set before going online, so that the check below shows the change to
    // online zeroing it.
    st->MibCounters[0].Low[3] = 42;
    ComeOnline();
    EXPECT_EQ(window->general->Label17->text(), "SWITCH RUNNING");
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(st->MibCounters[0].Low[3], 0);  // counters start again
    EXPECT_TRUE(window->saveswitch->isEnabled());
    EXPECT_TRUE(window->opensave[1]->isEnabled());  // whatever the editing mode
    EXPECT_TRUE(window->general->Label16->isEnabled());
    EXPECT_FALSE(window->general->savesend[1]->isEnabled());  // locked: not editing

    // Page 3 and a nonzero SettingsImage[5] are set first so GoOffline's return to page 0 and its
    // clearing of the image can be seen; a closed port makes the offline text "COMM PORT PROBLEM".
    window->ShowPage(3);
    st->SettingsImage[5] = 77;
    port.open = false;
    window->GoOffline();
    EXPECT_EQ(st->CurrentPage, 0);
    EXPECT_EQ(window->SSTab1->currentIndex(), 0);
    EXPECT_EQ(st->SettingsImage[5], 0);
    EXPECT_EQ(window->general->Label17->text(), "COMM PORT PROBLEM");
    EXPECT_EQ(Status(), Stamped("COMM PORT PROBLEM"));
}

TEST_F(FrameTest, TabsAreRefusedWhileOffline) {
    // While offline the change to tab 2 is undone: both the tab widget and CurrentPage stay at 0.
    window->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(window->SSTab1->currentIndex(), 0);
    EXPECT_EQ(st->CurrentPage, 0);
}

TEST_F(FrameTest, PageSwitchSetsTheLinkStepAndCountdown) {
    ComeOnline();
    // Each tab is paired with the step it requests: tabs 1 to 3 give 9, tab 5 gives 8, tab 6 gives
    // 15, tabs 4 and 0 give 0.
    struct Case {
        int tab;
        int step;
    } cases[] = {{1, 9}, {2, 9}, {3, 9}, {5, 8}, {4, 0}, {6, 15}, {0, 0}};
    // 255 and 375 are seeds that no page sets, so each check proves a value was written; the
    // offset is only checked after the whole sequence, which passes through tab 6.
    st->RequestedStep = 255;
    st->DynamicMacOffset = 375;
    for (const Case& c : cases) {
        window->SSTab1->setCurrentIndex(c.tab);
        EXPECT_EQ(st->CurrentPage, c.tab);
        EXPECT_EQ(st->RequestedStep, c.step) << c.tab;
        EXPECT_EQ(st->RefreshCountdown, 10);
    }
    EXPECT_EQ(st->DynamicMacOffset, 0);
}

TEST_F(FrameTest, LeavingDynamicMacReturnsToTheCycleAndWritesAreNotCutShort) {
    ComeOnline();
    window->ShowPage(6);
    EXPECT_EQ(st->RequestedStep, 15);
    // The link is placed at step 15, as if the dynamic MAC table read had started, before leaving
    // for page 2.
    st->CommsStep = 15;
    st->RequestedStep = 255;
    window->ShowPage(2);  // Rate Limit keeps the cycle where it is, but not the table read
    EXPECT_EQ(st->RequestedStep, 0);

    // A write under way: the page's step waits until it has ended.
    st->CommsStep = 20;
    // ShowPage(1) leaves 255 in place while CommsStep is 20, and RefreshDisplay also waits; once
    // CommsStep is 0, the next RefreshDisplay applies page 1's step 9.
    st->RequestedStep = 255;
    window->ShowPage(1);
    EXPECT_EQ(st->RequestedStep, 255);
    window->RefreshDisplay();
    EXPECT_EQ(st->RequestedStep, 255);
    st->CommsStep = 0;  // the write was acknowledged
    window->RefreshDisplay();
    EXPECT_EQ(st->RequestedStep, 9);
}

TEST_F(FrameTest, StatusLineStampsAndLast) {
    ComeOnline();
    window->ShowStatus("VLAN SETTINGS SAVED TO SWITCH");
    // Stamped builds the expected text with the clock's current time, taken here before the clock
    // moves.
    std::string shown = Stamped("VLAN SETTINGS SAVED TO SWITCH");
    EXPECT_EQ(Status(), shown);
    clock.Advance(std::chrono::seconds(5));
    // After 5 s the line still holds the earlier stamp, so the page change shows the stored line
    // again rather than stamping it anew.
    window->ShowPage(1);  // shows "LAST": the same text, same stamp
    EXPECT_EQ(Status(), shown);
    window->ShowStatus("");
    EXPECT_EQ(Status(), "");
}

TEST_F(FrameTest, VlanPageHasNoFileShortcuts) {
    ComeOnline();
    // On page 0 the open button carries Ctrl+O; on the VLAN page it and saveswitch lose their
    // shortcuts, while commsetting keeps Ctrl+C.
    EXPECT_EQ(window->opensave[1]->shortcut(), QKeySequence("Ctrl+O"));
    window->ShowPage(1);
    EXPECT_TRUE(window->opensave[1]->shortcut().isEmpty());
    EXPECT_TRUE(window->saveswitch->shortcut().isEmpty());
    EXPECT_EQ(window->commsetting->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_TRUE(window->opensave[1]->isEnabled());  // other pages: always enabled
}

TEST_F(FrameTest, PasswordModes) {
    ComeOnline();
    FrmPassword& pw = *window->password;
    struct Case {
        const char* entry;
        bool ok;
    } cases[] = {{"470815", true}, {" 470815", false}, {"", false}, {"47081", false}};
    for (const Case& c : cases) {
        // Each case starts locked, so RequestEditing shows the dialog in "EDIT" mode; Continue
        // hides it whether or not the entry matched.
        st->EditingEnabled = false;
        window->RequestEditing();
        EXPECT_TRUE(pw.isVisible());
        EXPECT_EQ(pw.Mode(), "EDIT");
        pw.pw_text->setText(c.entry);
        pw.Command2_Click();
        EXPECT_FALSE(pw.isVisible());
        EXPECT_EQ(st->EditingEnabled, c.ok) << c.entry;
        EXPECT_EQ(Status(), Stamped(c.ok ? "EDITING VALUES ENABLED" : "INVALID PASSWORD ENTERED"));
    }
    EXPECT_TRUE(CheckPassword("470815"));
    // The entry is masked with '*' as its echo character, taken from the widget's own style.
    EXPECT_EQ(pw.pw_text->echoMode(), QLineEdit::Password);
    EXPECT_EQ(
        pw.pw_text->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pw.pw_text),
        '*');

    // Enter acts as Continue; a second request keeps the entry and replaces the purpose.
    st->EditingEnabled = false;
    window->RequestEditing();
    pw.pw_text->setText("470815");
    // OpenSettings(2) while the dialog is still open keeps the typed text and changes the mode to
    // "SETTINGS2".
    window->OpenSettings(2);
    EXPECT_EQ(pw.pw_text->text(), "470815");
    EXPECT_EQ(pw.Mode(), "SETTINGS2");
    // Enter both enables editing and carries out the settings purpose: one "Open Switch Settings"
    // file request and a countdown of 1.
    emit pw.pw_text->returnPressed();
    EXPECT_TRUE(st->EditingEnabled);
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_EQ(dialogs.fileAsks[0].title, "Open Switch Settings");
    EXPECT_EQ(st->RefreshCountdown, 1);
}

TEST_F(FrameTest, LockingFollowsTheEditingMode) {
    ComeOnline();
    window->ShowPage(1);
    EXPECT_FALSE(window->vlan->savesend[1]->isEnabled());
    window->StartEditing();
    EXPECT_TRUE(window->vlan->savesend[1]->isEnabled());
    EXPECT_TRUE(window->vlan->VLANID[0]->isEnabled());
    // The time-out runs in the link's timer and locks the page on show.
    clock.Advance(std::chrono::seconds(300));
    window->Comms().Timer1_Timer();
    EXPECT_FALSE(st->EditingEnabled);
    EXPECT_FALSE(window->vlan->savesend[1]->isEnabled());
    EXPECT_EQ(Status(), Stamped("EDITING VALUES TIMED OUT"));
}

TEST_F(FrameTest, CommPortDialog) {
    FrmCommSetting& f = *window->commSetting;
    st->CommPort = 1;
    window->ShowCommSetting();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Text1->text(), "1");
    EXPECT_TRUE(window->CommSettingVisible());

    // Letters bring up an information box and the dialog stays open with no change.
    f.Text1->setText("ab");
    f.Command1_Click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Please enter a number!");
    EXPECT_EQ(dialogs.boxes[0].title, "ILLEGAL VALUE ENTERED");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
    EXPECT_TRUE(f.isVisible());

    // Open error 8002 with port 0 gives the "is Invalid" box; the dialog stays, the port stays
    // closed and settings.ini keeps CommPort 1.
    port.openError = 8002;
    f.Text1->setText("0");
    f.Command1_Click();
    EXPECT_EQ(dialogs.boxes.back().text, "Comm. Port 0 is Invalid,\rPlease Change Setting");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Text1->text(), "0");
    EXPECT_FALSE(port.open);
    EXPECT_EQ(ReadFile("settings.ini"), "CommPort =1\r\n");  // unchanged

    // A successful open hides the dialog, stores port 12 and rewrites settings.ini in full with
    // its two comment lines; the page shows "SWITCH OFFLINE" because no reply has come yet.
    port.openError = 0;
    f.Text1->setText("12");
    f.Command1_Click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(port.open);
    EXPECT_EQ(port.port, 12);
    EXPECT_EQ(st->CommPort, 12);
    EXPECT_EQ(ReadFile("settings.ini"),
              "; Initialisation file for Managed Switch Software\r\n"
              ";Comm Port to use (normally 1 on a laptop)\r\nCommPort =12\r\n");
    EXPECT_EQ(window->general->Label17->text(), "SWITCH OFFLINE");

    // Command2 closes the dialog without opening anything.
    window->ShowCommSetting();
    f.Command2_Click();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrameTest, HelpOpensTheManualOrSaysWhy) {
    // The first call, with the shell's default result, opens the manual from AppPath with the
    // "open" verb and leaves the status line unchanged.
    window->ShowHelp();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, st->AppPath + "/5183.pdf");
    EXPECT_EQ(shell.calls[0].verb, "open");
    std::string before = Status();
    EXPECT_EQ(before, Stamped("SWITCH OFFLINE"));
    struct Case {
        int code;
        const char* text;
    } cases[] = {{2, "FILE NOT FOUND"},
                 {3, "PATH NOT FOUND"},
                 {31, "CANNOT OPEN .PDF FILES"},
                 {8, "OUT OF MEMORY"},
                 {99, "UNKNOWN"}};
    // Each shell result code gives its own text; 99, which is not among the listed codes, gives
    // "UNKNOWN".
    for (const Case& c : cases) {
        shell.result = c.code;
        window->ShowHelp();
        EXPECT_EQ(Status(), Stamped(std::string("CANNOT SHOW HELP ERROR=") + c.text));
    }
}

TEST_F(FrameTest, ExitAsksFirst) {
    // The queued No answer makes the close event refused, so the window stays visible after one
    // Yes/No box.
    dialogs.answers.push_back(Answer::No);
    QCloseEvent no;
    QApplication::sendEvent(window.get(), &no);
    EXPECT_FALSE(no.isAccepted());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Are you sure you want to exit?");
    EXPECT_EQ(dialogs.boxes[0].title, "Exit Program Confirm");
    EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FrameTest, OverviewSendReachesTheLine) {
    ComeOnline();
    // Editing is enabled first because savesend is locked otherwise.
    window->StartEditing();
    st->SettingsImage[40] = 0x1234;
    window->general->savesend_Click(1);
    // Earlier writes are dropped so that only the frame of the next send_packet is counted.
    port.written.clear();
    window->Comms().send_packet();
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0].size(), 201u);
    EXPECT_EQ(static_cast<uint8_t>(port.written[0][0]), 1);
    EXPECT_EQ(static_cast<uint8_t>(port.written[0][1]), 0x10);
    // The frame is 201 bytes; register 40's high byte 0x12 sits at offset 7 + 2 × 40 = 87, so
    // registers go two bytes each, high byte first, from offset 7.
    EXPECT_EQ(static_cast<uint8_t>(port.written[0][7 + 2 * 40]), 0x12);
}

}  // namespace sw::test
