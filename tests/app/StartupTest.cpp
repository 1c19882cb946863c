/*
 * Tests the splash form's start-up. It reads the comm port from settings.ini, opens the port with
 * RTS set, starts the link timer and hands over to the main window at the third whole second,
 * offline. When the port cannot be opened, one critical box gives the reason and the window comes
 * up showing "COMM PORT PROBLEM".
 */
#include "AppFixture.h"

#include "pages/frmGeneral.h"

namespace sw::test {

using StartupTest = AppFixture;

TEST_F(StartupTest, ReadsPortOpensAndHandsOverOfflineAtTheThirdSecond) {
    // Starting 700 ms into a second: +2200 ms reaches 2.9 s, two boundaries, and +200 ms more
    // reaches 3.1 s, the third, so the hand-over counts second boundaries rather than elapsed
    // time.
    clock.now += std::chrono::milliseconds(700);  // start part-way into a second
    // Of the three port lines, port 3 from the first "CommPort" line is the one opened.
    WriteIni(
        "; Initialisation file for Managed Switch Software\r\n;Comm Port to use, or not\r\n"
        "CommPort = 3\r\nCommport =4\r\nCommPort=5\r\n");
    splash = std::make_unique<frmStartup>(*window);
    splash->Form_Load();
    EXPECT_EQ(port.port, 3);
    EXPECT_TRUE(port.rts);
    EXPECT_TRUE(port.open);
    EXPECT_TRUE(window->Comms().Timer1Enabled());
    EXPECT_EQ(st->RefreshCountdown, 5);
    EXPECT_EQ(st->RequestedStep, 0);
    EXPECT_EQ(splash->Labelversion[1]->text(), "v1.00.00");
    EXPECT_EQ(st->CrcTableLow[1], 0xC1);
    EXPECT_TRUE(dialogs.boxes.empty());

    // A second Form_Load opens nothing more: the port count stays at 1.
    splash->Form_Load();  // the run-once guard
    EXPECT_EQ(port.opens, 1);

    clock.Advance(std::chrono::milliseconds(2200));  // two second boundaries passed
    splash->CheckPause();
    EXPECT_FALSE(window->isVisible());
    clock.Advance(std::chrono::milliseconds(200));  // the third
    splash->CheckPause();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(window->general->Label17->text(), "SWITCH OFFLINE");
    EXPECT_EQ(window->general->Label17->property("background").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(Status(), Stamped("SWITCH OFFLINE"));
    EXPECT_TRUE(st->FirstReadPending);
    EXPECT_EQ(st->WarmUpCycles, 10);
    EXPECT_FALSE(window->saveswitch->isEnabled());
    EXPECT_FALSE(window->opensave[1]->isEnabled());
    EXPECT_FALSE(window->general->savesend[1]->isEnabled());

    // After the hand-over, Continue does not change the offline label.
    splash->Command1_Click();  // "Continue" after the hand-over changes nothing
    EXPECT_EQ(window->general->Label17->text(), "SWITCH OFFLINE");
}

TEST_F(StartupTest, PortFailuresAreReportedAndTheProgramComesUpOffline) {
    struct Case {
        const char* ini;
        int openError;
        const char* text;
    } cases[] = {
        {nullptr, 0, "Comm. Port 0 Error 53,\rPlease Change Setting"},
        {"CommPort =2\r\n", 8012,
         "Comm. Port 2 is Unavailable,\rPlease Change Setting or Free Comm. Port"},
        {"CommPort =7\r\n", 8002, "Comm. Port 7 is Invalid,\rPlease Change Setting"},
        {"CommPort =\r\n", 8002, "Comm. Port 0 is Invalid,\rPlease Change Setting"},
        {"CommPort =70000\r\n", 0, "Comm. Port 0 Error 6,\rPlease Change Setting"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, so the ini file and the open error of one case do not
        // carry over.
        TearDown();
        SetUp();
        dialogs.boxes.clear();
        port.openError = c.openError;
        if (c.ini) WriteIni(c.ini);
        splash = std::make_unique<frmStartup>(*window);
        splash->Form_Load();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.text;
        EXPECT_EQ(dialogs.boxes[0].text, c.text);
        EXPECT_EQ(dialogs.boxes[0].title, "COMM. PORT ERROR");
        EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
        // After a failed open the link timer is left off, and the hand-over still happens 3 s
        // later.
        EXPECT_FALSE(window->Comms().Timer1Enabled());
        clock.Advance(std::chrono::seconds(3));
        splash->CheckPause();
        EXPECT_EQ(window->general->Label17->text(), "COMM PORT PROBLEM") << c.text;
    }
}

}  // namespace sw::test
