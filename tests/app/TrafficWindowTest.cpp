// Tools > Communication Traffic and the link health on the status line, in the main window.
#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

#include "AppFixture.h"
#include "link/Crc.h"
#include "tools/FrmTraffic.h"
#include "tools/HealthIndicator.h"
#include "traffic/LinkRecorder.h"

namespace sw::test {

class TrafficWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartUp();
        // The CRC tables are filled so that WithCrc and the link's own check agree on the replies
        // built below.
        BuildCrcTables(*st);
    }
    FrmTraffic& Traffic() { return *window->traffic; }
    TrafficModel& Model() { return window->Recorder().Model(); }
    // One request of the link and a reply with a bad CRC, then a good one to the retry.
    void Exchange() {
        window->Comms().send_packet();
        // The reply is bytes 1, 3 and a length of 250, then 250 zero bytes and the CRC that
        // WithCrc appends.
        std::string reply(1, '\x01');
        reply += '\x03';
        reply += static_cast<char>(250);
        reply += std::string(250, '\0');
        reply = WithCrc(*st, reply);
        std::string bad = reply;
        // XOR with 0x5A changes the last CRC byte, so the damaged copy fails the check.
        bad.back() ^= 0x5A;
        port.Feed(bad);
        // kEndTicks ticks of Timer2 end the damaged frame; one second and ten Timer1 ticks then
        // lead to the request being sent again before the good reply is fed.
        for (int i = 0; i < frmComms::kEndTicks; ++i) window->Comms().Timer2_Timer();
        clock.Advance(std::chrono::seconds(1));
        for (int i = 0; i < 10; ++i) window->Comms().Timer1_Timer();
        port.Feed(reply);
        clock.Advance(frmComms::kInterFrameGap);  // the line's silence before the next request
        window->Comms().GapTimer_Timer();
        // Flush brings the recorded lines into the model before the tests count its rows.
        Model().Flush();
    }
};

TEST_F(TrafficWindowTest, OneWindowFromTheToolsMenu) {
    ASSERT_NE(window->trafficAction, nullptr);
    EXPECT_EQ(window->trafficAction->text(), "Communication T&raffic");
    EXPECT_TRUE(window->trafficAction->shortcut().isEmpty());
    EXPECT_TRUE(window->tools->actions().contains(window->trafficAction));
    window->trafficAction->trigger();
    EXPECT_TRUE(Traffic().isVisible());
    EXPECT_FALSE(Traffic().isModal());
    window->trafficAction->trigger();
    // Triggering the action a second time raises the same window instead of creating another.
    EXPECT_EQ(window->findChildren<FrmTraffic*>().size(), 1);
    Traffic().close();
    EXPECT_FALSE(Traffic().isVisible());
    Exchange();
    EXPECT_EQ(Model().rowCount(), 5) << "lines are kept while the window is closed";
}

TEST_F(TrafficWindowTest, FilterCopyAndSave) {
    Exchange();
    // Request, CRC error, the request again, its reply, the next request.
    ASSERT_EQ(Model().rowCount(), 5);
    Traffic().Open();
    Traffic().SetErrorsOnly(true);
    ASSERT_EQ(Traffic().table->model()->rowCount(), 1);
    EXPECT_EQ(Traffic().ShownText(), Model().Line(1) + "\n");
    Traffic().table->selectRow(0);
    Traffic().CopySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Model().Line(1) + "\n");

    Traffic().SetErrorsOnly(false);
    Traffic().table->selectAll();
    std::string all;
    for (int row = 0; row < 5; ++row) all += Model().Line(row) + "\n";
    EXPECT_EQ(Traffic().SelectedText(), all);

    // A folder that is not there: said so, and every line stays.
    const std::string missing = dir.filePath("gone/traffic.txt").toStdString();
    dialogs.files.push_back({true, missing, "traffic.txt"});
    EXPECT_FALSE(Traffic().SaveAs());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find("could not be saved to " + missing), std::string::npos);
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(Model().rowCount(), 5);

    const std::string good = dir.filePath("traffic.txt").toStdString();
    dialogs.files.push_back({true, good, "traffic.txt"});
    EXPECT_TRUE(Traffic().SaveAs());
    // The saved file holds exactly the text the window shows.
    EXPECT_EQ(ReadFile("traffic.txt"), Traffic().ShownText());

    Traffic().Clear();
    EXPECT_EQ(Model().rowCount(), 0);
}

TEST_F(TrafficWindowTest, HealthOnTheStatusLineAndItsReset) {
    HealthIndicator& health = *window->linkHealth;
    EXPECT_EQ(health.parentWidget()->parentWidget(), window.get()) << "on the status line";
    EXPECT_FALSE(health.RedMark());
    Exchange();
    health.Update();
    // The CRC error of Exchange sets the red mark and appears in the counts text and tooltip.
    EXPECT_TRUE(health.RedMark());
    EXPECT_TRUE(health.text().contains("Replies 1&nbsp;&nbsp;Time-outs 0&nbsp;&nbsp;CRC errors 1"))
        << health.text().toStdString();
    EXPECT_TRUE(health.toolTip().contains("CRC errors 1: answers damaged on the line"));

    // A minute without errors takes the mark away.
    clock.Advance(std::chrono::seconds(61));
    health.Update();
    EXPECT_FALSE(health.RedMark());

    Traffic().ResetCounts();
    // ResetCounts updates the text at once, without waiting for the next Update.
    EXPECT_TRUE(health.text().contains("Replies 0")) << "at once, not at the next second";
    EXPECT_EQ(window->Recorder().Health().Counts().Errors(), 0);

    // Opening the port starts the counts afresh too.
    Exchange();
    // PortOpened zeroes the counts that the new Exchange raised.
    window->PortOpened();
    EXPECT_EQ(window->Recorder().Health().Counts().crcErrors, 0);
}

}  // namespace sw::test
