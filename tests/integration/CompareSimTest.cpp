// Tools › Compare Settings File with Switch against the simulated switch: a file that changes
// one VLAN lists exactly that change; sent from the window, the switch takes it and nothing
// differs any more.
#include <QAction>

#include "AppSim.h"
#include "files/SettingsFile.h"
#include "tools/CompareSettings.h"

namespace sw::test {

class CompareWithSimulator : public AppSim {};

TEST_F(CompareWithSimulator, AFileThatChangesOneVlanListsThatChangeAndSendsIt) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    ASSERT_EQ(st->VlanImage[3] & 0x3F, 0x23) << "the simulator's VLAN entry 2: ports 1 and 2";

    // The switch's settings, saved, with port 5 added to VLAN table entry 2.
    auto copy = std::make_unique<SwitchState>();
    copy->SettingsImage = st->SettingsImage;
    copy->StaticMacImage = st->StaticMacImage;
    copy->VlanImage = st->VlanImage;
    copy->UnitName = st->UnitName;
    copy->VlanImage[3] |= 0x10;
    const std::string path = sim->folder() + "/vlan5.csv";
    ASSERT_TRUE(WriteSettingsFile(*copy, path));

    dialogs.files.push_back({true, path, "vlan5.csv"});
    window->compareAction->trigger();
    ASSERT_TRUE(window->compareSettings && window->compareSettings->isVisible());
    CompareSettings& w = *window->compareSettings;
    ASSERT_TRUE(WaitFreshCycle());
    EXPECT_EQ(w.Differences(),
              (std::vector<model::DiffGroup>{{"VLAN 2", {"VLAN 2 members: 1, 2 \u2192 1, 2, 5"}}}));

    EnableEditing();
    w.savesend[1]->click();
    ASSERT_TRUE(WaitStatusEndsWith("VLAN5.CSV SENT TO SWITCH (NOT SAVED!!!)")) << Status();
    ASSERT_TRUE(RunUntil([&] { return w.Differences().empty() && w.Compared(); }, 10000))
        << w.summary->text().toStdString();
    EXPECT_TRUE(w.summary->text().startsWith("Nothing differs"));
    EXPECT_EQ(st->VlanImage[3] & 0x3F, 0x33);
}

}  // namespace sw::test
