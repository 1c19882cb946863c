// Tools › Compare Settings File with Switch in the main window: a file is chosen with the
// checks of Open and Send, compared with the switch's registers, and sent or saved exactly as
// File › Open and Send / Open and Save send it.
#include "AppFixture.h"

#include "app/FrmPassword.h"
#include "files/SettingsFile.h"
#include "tools/CompareSettings.h"

namespace sw::test {

class CompareTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartUp();
        st->SettingsImage[28 + 32] = 0x5F;  // port 3 AUTO
        st->VlanImage[2] = 100;
        st->VlanImage[3] = 0x23;  // VLAN entry 2: ports 1 and 2, active
        st->UnitName = "LAB";
        st->FirstReadPending = false;
        st->SettingsImage[1] = 1;
        window->RefreshDisplay();  // online
        ASSERT_FALSE(window->IsOffline());
    }
    // A settings file of the switch as it is, with `edit` applied.
    FileChoice File(const std::string& name, const std::function<void(SwitchState&)>& edit) {
        auto copy = std::make_unique<SwitchState>();
        copy->SettingsImage = st->SettingsImage;
        copy->StaticMacImage = st->StaticMacImage;
        copy->VlanImage = st->VlanImage;
        copy->UnitName = st->UnitName;
        edit(*copy);
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(WriteSettingsFile(*copy, path));
        return {true, path, name};
    }
    CompareSettings& Compare(const FileChoice& file) {
        dialogs.files.push_back(file);
        window->compareAction->trigger();
        EXPECT_TRUE(window->compareSettings);
        return *window->compareSettings;
    }
    std::vector<std::string> Lines(const CompareSettings& w) {
        std::vector<std::string> out;
        for (const auto& g : w.Differences())
            for (const auto& l : g.lines) out.push_back(g.title + " | " + l);
        return out;
    }
};

TEST_F(CompareTest, ListsWhatTheFileChangesAndFollowsTheSwitch) {
    CompareSettings& w = Compare(File("vlan.csv", [](SwitchState& s) { s.VlanImage[3] = 0x33; }));
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.fileAsks.back().title, "Compare Settings File with Switch");
    EXPECT_EQ(Lines(w), (std::vector<std::string>{"VLAN 2 | VLAN 2 members: 1, 2 \u2192 1, 2, 5"}));
    EXPECT_TRUE(w.summary->text().startsWith("1 setting differs"));
    ASSERT_EQ(w.differences->topLevelItemCount(), 1);
    EXPECT_EQ(w.differences->topLevelItem(0)->text(0), "VLAN 2");
    EXPECT_EQ(w.differences->topLevelItem(0)->child(0)->text(0),
              "VLAN 2 members: 1, 2 \u2192 1, 2, 5");

    // The switch takes the same change: after the next complete cycle nothing differs.
    st->VlanImage[3] = 0x33;
    st->CommsStep = 0;
    window->RefreshDisplay();
    EXPECT_TRUE(w.Differences().empty());
    EXPECT_TRUE(w.summary->text().startsWith("Nothing differs"));

    // Offline: no comparison, no Send.
    window->GoOffline();
    EXPECT_EQ(w.summary->text(), "The switch is offline: the file cannot be compared with it.");
    EXPECT_FALSE(w.savesend[1]->isEnabled());
    EXPECT_FALSE(w.saveReport->isEnabled());
}

TEST_F(CompareTest, BadFilesGiveTheStatusTextsOfOpenAndSendAndNothingElse) {
    std::ofstream(dir.filePath("bad.csv").toStdString(), std::ios::binary)
        << "general data\r\nOffset,Value\r\n";
    std::ofstream(dir.filePath("short.csv").toStdString(), std::ios::binary)
        << "General Data\r\nOffset,Value\r\n0,1\r\n";
    Compare({true, dir.filePath("bad.csv").toStdString(), "bad.csv"});
    EXPECT_EQ(Status(), Stamped("CSV File(bad.csv) Invalid"));
    EXPECT_FALSE(window->compareSettings->isVisible());
    Compare({true, dir.filePath("short.csv").toStdString(), "short.csv"});
    EXPECT_EQ(Status(), Stamped("CSV File(short.csv) Has Errors"));
    EXPECT_FALSE(window->compareSettings->isVisible());
    Compare({});  // cancelled
    EXPECT_FALSE(window->compareSettings->isVisible());
    EXPECT_NE(st->RequestedStep, 20);  // nothing queued
}

TEST_F(CompareTest, SendAndSaveQueueTheRowsOfOpenAndSendAfterThePassword) {
    const FileChoice file = File("port.csv", [](SwitchState& s) { s.SettingsImage[60] = 0xBF; });
    for (int mode : {1, 2}) {
        // What File › Open and Send / Save queues for the file.
        st->EditingEnabled = true;
        dialogs.files.push_back(file);
        window->OpenSettings(mode);
        ASSERT_EQ(st->RequestedStep, 20);
        const auto expected = st->RequestTable;
        const std::string expectedName = st->RequestFileName;
        st->RequestTable = {};
        st->RequestedStep = kNoRequestedStep;
        st->RequestCount = 0;

        // The comparison's button, editing off: the password first, then the same rows.
        st->EditingEnabled = false;
        CompareSettings& w = Compare(file);
        ASSERT_TRUE(w.isVisible());
        w.savesend[mode]->click();
        EXPECT_NE(st->RequestedStep, 20);
        ASSERT_TRUE(window->password->isVisible());
        EXPECT_EQ(window->password->Mode(), "COMPARE" + std::to_string(mode));
        window->password->pw_text->setText("470815");
        window->password->Command2_Click();
        EXPECT_TRUE(st->EditingEnabled);
        ASSERT_EQ(st->RequestedStep, 20);
        EXPECT_EQ(st->RequestCount, 4);
        EXPECT_EQ(st->RequestIndex, 0);
        EXPECT_EQ(st->RequestFileName, expectedName);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(st->RequestTable[r].Mode, expected[r].Mode)
                << "mode " << mode << " row " << r;
            EXPECT_EQ(st->RequestTable[r].Start, expected[r].Start);
            EXPECT_EQ(st->RequestTable[r].Count, expected[r].Count);
            EXPECT_EQ(st->RequestTable[r].Data, expected[r].Data);
        }
        st->RequestedStep = kNoRequestedStep;
    }
}

// Send reads the file again: one edited since it was compared is compared again and nothing is
// sent until the user has seen the new list; one that has turned bad gives its status text.
TEST_F(CompareTest, SendOfAFileChangedSinceTheComparisonSendsNothingAndComparesAgain) {
    st->EditingEnabled = true;
    const FileChoice file = File("edited.csv", [](SwitchState& s) { s.VlanImage[3] = 0x33; });
    CompareSettings& w = Compare(file);
    ASSERT_EQ(Lines(w), (std::vector<std::string>{"VLAN 2 | VLAN 2 members: 1, 2 \u2192 1, 2, 5"}));

    File("edited.csv", [](SwitchState& s) { s.SettingsImage[60] = 0xBF; });
    w.savesend[1]->click();
    EXPECT_NE(st->RequestedStep, 20) << "a file other than the one compared was sent";
    EXPECT_EQ(Lines(w),
              (std::vector<std::string>{"Port 3 | Port 3 speed/duplex: AUTO \u2192 10Mbps FULL"}));
    EXPECT_TRUE(w.summary->text().startsWith("The file has changed since it was compared"))
        << w.summary->text().toStdString();

    w.savesend[1]->click();  // now the list shows what goes
    ASSERT_EQ(st->RequestedStep, 20);
    EXPECT_EQ(st->RequestTable[0].Data[60], 0xBF);
    EXPECT_TRUE(w.summary->text().startsWith("1 setting differs"))
        << w.summary->text().toStdString();
    st->RequestedStep = kNoRequestedStep;

    std::ofstream(file.path, std::ios::binary) << "General Data\r\nOffset,Value\r\n0,1\r\n";
    w.savesend[1]->click();
    EXPECT_EQ(Status(), Stamped("CSV File(edited.csv) Has Errors"));
    EXPECT_NE(st->RequestedStep, 20);
}

TEST_F(CompareTest, ReportListsTheGroupsAsText) {
    CompareSettings& w = Compare(File("two.csv", [](SwitchState& s) {
        s.SettingsImage[60] = 0xBF;
        s.UnitName = "FLOOR 2";
    }));
    const QString path = dir.filePath("report");
    dialogs.files.push_back({true, path.toStdString(), "report"});
    w.SaveReport();
    std::ifstream in((path + ".txt").toStdString(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("two.csv compared with the switch \"LAB\""), std::string::npos) << text;
    EXPECT_NE(text.find("Port 3\n  Port 3 speed/duplex: AUTO \u2192 10Mbps FULL\n"
                        "Unit name\n  Unit name: LAB \u2192 FLOOR 2\n\n2 settings differ.\n"),
              std::string::npos)
        << text;
}

}  // namespace sw::test
