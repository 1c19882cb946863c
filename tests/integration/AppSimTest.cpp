/*
 * Runs the whole program against switchsim and checks that, once online, the General page shows
 * what the simulator's registers hold, and that with the password a Send changes those registers.
 * Each step first waits on poll cycles, because the page and image only follow the switch after a
 * full cycle.
 */
#include "AppSim.h"

#include "state/Bits.h"

namespace sw::test {

using AppWithSimulator = AppSim;

TEST_F(AppWithSimulator, ComesOnlineAndShowsTheSwitch) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    std::vector<int> regs = sim->Registers();
    ASSERT_GT(regs.size(), 130u);
    QString identity = window->general->Label16->text();
    // Register 128 holds the version: the high byte is the major part and the low byte the minor
    // part, both in hex, with the minor part padded to two digits; 0x0102 gives "v1.02".
    QString major = QString::number(regs[128] >> 8, 16).toUpper();
    QString minor = QString::number(regs[128] & 0xFF, 16).toUpper().rightJustified(2, '0');
    QString controller = QString::number(regs[0], 16).toUpper();
    EXPECT_TRUE(identity.startsWith("Switch Management Version = v" + major + "." + minor + "\n"))
        << identity.toStdString();
    EXPECT_TRUE(identity.contains("Switch Controller Software = " + controller))
        << identity.toStdString();
    // The simulated switch's ports: 100 full, 100 full, 100 half, 10 full, not connected.
    const char* links[5] = {"100Mbps FULL", "100Mbps FULL", "100Mbps HALF", "10Mbps FULL", "N/C"};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(window->general->LinkLabel(p)->text().toStdString(), links[p]) << p;
    EXPECT_EQ(window->general->Text1->text().toStdString(), st->UnitName);
    EXPECT_FALSE(st->UnitName.empty());
    EXPECT_EQ(Status(), "");
}

TEST_F(AppWithSimulator, SendWithThePasswordChangesTheSwitch) {
    ASSERT_TRUE(WaitOnline());
    EnableEditing();
    ASSERT_TRUE(st->EditingEnabled);
    ASSERT_TRUE(WaitFreshCycle());
    int before = sim->Registers()[3];
    frmGeneral& g = *window->general;
    ASSERT_TRUE(g.aggressivebackoff->isEnabled());
    g.aggressivebackoff->setChecked(!TestBit(before, 0));
    g.savesend[1]->click();
    ASSERT_TRUE(WaitStatusEndsWith("GENERAL SETTINGS SENT TO SWITCH (NOT SAVED!!!)")) << Status();
    EXPECT_EQ(sim->Registers()[3], before ^ 1);

    // Port 5 off and on again: the switch's register and the page follow.
    ASSERT_TRUE(WaitFreshCycle());
    // A second cycle lets the image catch up after the send, since the cycle under way may have
    // read some blocks before the write.
    ASSERT_TRUE(WaitFreshCycle());
    g.porton[4]->click();
    ASSERT_TRUE(WaitStatusEndsWith("PORT 5 OFF COMMAND SENT TO SWITCH (NOT SAVED!!!)")) << Status();
    // Port 5 is index 4, and each port's registers lie 16 apart from register 29, so this reads
    // register 93.
    EXPECT_EQ(sim->Registers()[29 + 16 * 4], 136);
    ASSERT_TRUE(RunUntil([&] { return g.LinkLabel(4)->text() == "OFF"; }, 5000));
}

}  // namespace sw::test
