// The settings pages against the simulated switch: the page is filled from the switch, the user
// changes a few controls, sends or saves, and the switch's registers change exactly where the
// page put the user's edits; everything else goes back as the switch had it.

#include <QRegularExpression>
#include <fstream>
#include <map>
#include <sstream>

#include "AppSim.h"
#include "pages/frmMirroring.h"
#include "pages/frmRateLimit.h"
#include "pages/frmStaticMAC.h"
#include "pages/frmVLAN.h"
#include "state/Bits.h"

namespace sw::test {

namespace {

constexpr int kVlanTab = 1, kRateLimitTab = 2, kMirroringTab = 3, kStaticMacTab = 5;

// Registers that differ between two dumps, with their new values.
std::map<int, int> Changes(const std::vector<int>& before, const std::vector<int>& after) {
    std::map<int, int> changed;
    for (size_t r = 0; r < std::min(before.size(), after.size()); ++r)
        if (before[r] != after[r]) changed[static_cast<int>(r)] = after[r];
    return changed;
}

QString Ticks(const std::array<QCheckBox*, 5>& boxes) {
    QString s;
    for (QCheckBox* b : boxes) s += b->checkState() == Qt::Checked ? '1' : '0';
    return s;
}

}  // namespace

class PagesWithSimulator : public AppSim {
protected:
    // Registers the switch holds before the program starts (register, value).
    std::vector<std::pair<int, int>> presets;

    // Online, editing enabled, page `tab` on show and filled from the switch, and the polls no
    // longer allowed to overwrite what the user types.
    void OpenPageForEditing(int tab) {
        for (auto [reg, value] : presets)
            ASSERT_EQ(sim->Command("set " + std::to_string(reg) + " " + std::to_string(value))
                          .rfind("OK", 0),
                      0u);
        ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
        EnableEditing();
        ASSERT_TRUE(st->EditingEnabled);
        window->SSTab1->setCurrentIndex(tab);
        ASSERT_EQ(st->CurrentPage, tab);
        ASSERT_TRUE(WaitFreshCycle());
        ASSERT_TRUE(RunUntil([this] { return st->RefreshCountdown == 0; }, 5000));
        before = sim->Registers();
        ASSERT_EQ(before.size(), 301u);
    }
    // After an accepted write: the page shows the switch's table as it now is.
    void WaitRefilled() {
        ASSERT_TRUE(WaitFreshCycle());
        ASSERT_FALSE(st->FirstReadPending);
    }

    std::vector<int> before;
};

TEST_F(PagesWithSimulator, VlanSendChangesTheTableAndThePortSettings) {
    presets = {{263, 0x0140},  // entry 4 members: bits 6 and 8, which the page does not show
               {35, 0x30}};    // port 2 default VLAN high register: bits 4 and 5, not shown
    OpenPageForEditing(kVlanTab);
    frmVLAN& v = *window->vlan;

    // Filled from the switch: VLAN 1 on every port, VLAN 100 on ports 1 and 2, both active.
    EXPECT_EQ(v.VLANID[0]->text().toStdString(), std::to_string(before[256] & 0x0FFF));
    EXPECT_EQ(v.VLANID[1]->text().toStdString(), std::to_string(before[258] & 0x0FFF));
    EXPECT_EQ(Ticks(v.vlanport[1]), "11000");
    EXPECT_TRUE(v.activate[1]->isChecked());
    EXPECT_EQ(Ticks(v.vlanport[3]), "00000");
    EXPECT_EQ(v.defaultVLAN[1]->text().toStdString(),
              std::to_string(before[36]));  // high bits 0x30 not shown
    ASSERT_FALSE(TestBit(before[5], 7));
    ASSERT_EQ(before[260], 0);
    ASSERT_EQ(before[261], 0);

    // Entry 3 becomes VLAN 200 on ports 1 and 3; VLAN 100 gains port 3; entry 4 gains port 1;
    // entry 16 takes the highest ID; port 2's default VLAN becomes 300; VLANs on; port 1 removes
    // tags; port 5 filters on ingress.
    ASSERT_TRUE(v.VLANID[2]->isEnabled());
    v.VLANID[2]->setText("200");
    v.vlanport[2][0]->click();
    v.vlanport[2][2]->click();
    v.activate[2]->click();
    v.vlanport[1][2]->click();
    v.vlanport[3][0]->click();
    v.VLANID[15]->setText("4095");
    v.defaultVLAN[1]->setText("300");
    v.vlanenable->click();
    v.tagremoval[0]->click();
    v.ingressfiltering[4]->click();
    v.savesend[1]->click();

    ASSERT_TRUE(WaitStatusEndsWith("VLAN SETTINGS SENT TO SWITCH (NOT SAVED!!!)")) << Status();
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d:\d\d:\d\d -:- VLAN SETTINGS SENT TO SWITCH \(NOT SAVED!!!\)$)")
            .match(QString::fromStdString(Status()))
            .hasMatch())
        << Status();
    const std::map<int, int> expected = {
        {5, before[5] | 0x80},
        {16, before[16] | 0x02},
        {35, 1},   // 300 / 256; the bits the page does not show go out as 0
        {36, 44},  // 300 % 256
        {82, before[82] | 0x40},
        {259, before[259] | 0x04},
        {260, 200},
        {261, 0x25},
        {263, 0x0141},  // bits 6 and 8 kept as the switch had them
        {286, 4095},
    };
    EXPECT_EQ(Changes(before, sim->Registers()), expected);

    WaitRefilled();
    EXPECT_EQ(v.VLANID[2]->text(), "200");
    EXPECT_EQ(Ticks(v.vlanport[2]), "10100");
    EXPECT_EQ(v.defaultVLAN[1]->text(), "300");
    EXPECT_TRUE(v.vlanenable->isChecked());
}

TEST_F(PagesWithSimulator, RateLimitSendWritesRatesEnablesPriorityAndFlowControl) {
    OpenPageForEditing(kRateLimitTab);
    frmRateLimit& r = *window->rateLimit;

    // The switch limits every port at 100 Mbps (count 3125), no limit enabled, no priority.
    for (int p = 0; p < 5; ++p) {
        const int b = 16 + 16 * p;
        const int txHigh = (before[b + 7] & 0x0F) * 256 + before[b + 5];
        EXPECT_EQ(r.txhighpriority[p]->text().toStdString(),
                  std::to_string(static_cast<int>(txHigh / 31.25 + 0.5)))
            << p;
        EXPECT_EQ(r.rxlowpriority[p]->text(), r.txhighpriority[p]->text()) << p;
        ASSERT_EQ(before[b + 11], 0) << p;
        EXPECT_TRUE(r.priority[p][frmRateLimit::kNone]->isChecked()) << p;
        EXPECT_EQ(r.rxhighpriority[p]->property("background").value<QColor>(),
                  QColor(255, 255, 255))
            << p;
    }
    ASSERT_EQ(before[16 + 16 + 7], 0xCC);

    r.txhighpriority[1]->setText("10");  // 312.5 counts, kept as 312 = 0x138
    r.txhighpriorityenable[1]->click();
    r.rxlowpriority[0]->setText("1");  // 31.25 counts, kept as 31
    r.rxlowpriorityenable[0]->click();
    r.priority[2][frmRateLimit::k8021p]->click();
    r.enableflowcontrol->click();
    r.rxdisablepriority[3]->click();
    // Disregarding priority greys the port's receive high-priority rate and its enable.
    EXPECT_FALSE(r.rxhighpriority[3]->isEnabled());
    EXPECT_FALSE(r.rxhighpriorityenable[3]->isEnabled());
    EXPECT_EQ(r.rxhighpriority[3]->property("background").value<QColor>(), QColor(192, 192, 192));
    r.savesend[1]->click();

    ASSERT_TRUE(WaitStatusEndsWith("RATE LIMIT SETTINGS SENT TO SWITCH (NOT SAVED!!!)"))
        << Status();
    const std::map<int, int> expected = {
        {25, 31},
        {26,
         0x0C},  // receive: high priority 3125 / 256 = 12 in bits 0-3, low priority 31 / 256 = 0
        {27, 0x40 | 0x18},
        {37, 0x38},
        {39,
         0xC1},  // transmit: high priority 312 / 256 = 1, low priority 3125 / 256 = 12 in bits 4-7
        {43, 0x01 | 0x18},
        {48, before[48] | 0x40},
        {59, 0x18},
        {75, 0x80 | 0x18},
        {91, 0x18},
    };
    EXPECT_EQ(Changes(before, sim->Registers()), expected);

    WaitRefilled();
    EXPECT_EQ(r.txhighpriority[1]->text(), "10");
    EXPECT_EQ(r.rxlowpriority[0]->text(), "1");
    EXPECT_TRUE(r.priority[2][frmRateLimit::k8021p]->isChecked());
    EXPECT_TRUE(r.enableflowcontrol->isChecked());
    EXPECT_TRUE(r.rxdisablepriority[3]->isChecked());
    EXPECT_EQ(r.rxhighpriority[3]->property("background").value<QColor>(), QColor(192, 192, 192));
}

class MirroringSave : public PagesWithSimulator {
protected:
    // The switch keeps its saved settings in this file of its folder.
    std::vector<std::string> SimArgs() override { return {"--state", "saved.txt"}; }
};

TEST_F(MirroringSave, SaveKeepsTheMirrorSettingsInTheSwitch) {
    OpenPageForEditing(kMirroringTab);
    frmMirroring& m = *window->mirroring;
    for (int p = 0; p < 5; ++p) {
        const int reg = before[17 + 16 * p];
        EXPECT_EQ(m.mirror[p]->isChecked(), TestBit(reg, 7)) << p;
        EXPECT_EQ(m.rxmirror[p]->isChecked(), TestBit(reg, 6)) << p;
        EXPECT_EQ(m.txmirror[p]->isChecked(), TestBit(reg, 5)) << p;
    }
    ASSERT_FALSE(TestBit(before[3], 7));
    ASSERT_EQ(before[17] & 0xE0, 0);
    ASSERT_EQ(before[33] & 0xE0, 0);
    ASSERT_EQ(before[65] & 0xE0, 0);

    // Port 4 receives a copy of what port 1 receives and port 2 sends, bad frames included.
    m.mirror[3]->click();
    m.rxmirror[0]->click();
    m.txmirror[1]->click();
    m.incbadframes->click();
    m.savesend[2]->click();

    ASSERT_TRUE(WaitStatusEndsWith("MIRRORING SETTINGS SAVED TO SWITCH")) << Status();
    const std::vector<int> after = sim->Registers();
    const std::map<int, int> expected = {{3, before[3] | 0x80},
                                         {17, before[17] | 0x40},
                                         {33, before[33] | 0x20},
                                         {65, before[65] | 0x80}};
    EXPECT_EQ(Changes(before, after), expected);

    // Saved, not only applied: the switch's saved settings hold registers 0 to 95 as they now are.
    std::ifstream file(sim->folder() + "/saved.txt");
    ASSERT_TRUE(file) << "the switch kept no saved settings";
    std::map<int, int> saved;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int reg = 0, value = 0;
        if (in >> reg >> value) saved[reg] = value;
    }
    for (const auto& [reg, value] : expected) EXPECT_EQ(saved[reg], value) << "register " << reg;
    for (const auto& [reg, value] : saved) {
        if (reg >= 96) continue;
        EXPECT_EQ(value, after[reg]) << "register " << reg;
    }
}

TEST_F(PagesWithSimulator, StaticMacSendWritesAddressesForwardingAndVlans) {
    presets = {{183, 0x8000}};  // entry 6: a bit above the VLAN field that the page does not show
    OpenPageForEditing(kStaticMacTab);
    frmStaticMAC& s = *window->staticMac;

    // Entry 1 as the switch holds it: m4m5, m2m3, m0m1, then the flags.
    const QString entry1[6] = {QString::fromStdString(HexByte(before[162] >> 8)),
                               QString::fromStdString(HexByte(before[162] & 0xFF)),
                               QString::fromStdString(HexByte(before[161] >> 8)),
                               QString::fromStdString(HexByte(before[161] & 0xFF)),
                               QString::fromStdString(HexByte(before[160] >> 8)),
                               QString::fromStdString(HexByte(before[160] & 0xFF))};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.MAC_Address[0][j]->text(), entry1[j]) << j;
    EXPECT_EQ(Ticks(s.forward[1]), "11111");
    EXPECT_TRUE(s.override[1]->isChecked());
    ASSERT_TRUE(TestBit(before[171], 7));
    EXPECT_EQ(s.VLAN[2]->currentIndex(), ((before[171] >> 8) & 0x0F) + 1);
    EXPECT_EQ(s.VLAN[5]->currentIndex(), 0);
    for (int r = 172; r < 176; ++r) ASSERT_EQ(before[r], 0) << r;

    // Entry 4: a new address, typed partly in lower case, forwarded to ports 2 and 5 in VLAN 5.
    const char* typed[6] = {"02", "aB", "cd", "EF", "10", "99"};
    for (int j = 0; j < 6; ++j) s.MAC_Address[3][j]->setText(typed[j]);
    s.forward[3][1]->click();
    s.forward[3][4]->click();
    s.activate[3]->click();
    s.VLAN[3]->setCurrentIndex(5);
    // Entry 1's last byte changes; entry 2 stops forwarding to port 5; entry 3 leaves its VLAN.
    const int last = before[160] & 0xFF;
    s.MAC_Address[0][5]->setText(QString::fromStdString(HexByte((last + 1) & 0xFF)));
    s.forward[1][4]->click();
    s.VLAN[2]->setCurrentIndex(0);
    s.savesend[1]->click();

    ASSERT_TRUE(WaitStatusEndsWith("STATIC MAC SETTINGS SENT TO SWITCH (NOT SAVED!!!)"))
        << Status();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    const std::map<int, int> expected = {
        {160, (before[160] & 0xFF00) | ((last + 1) & 0xFF)},
        {167, before[167] & ~0x10},
        {171, before[171] & 0x7F},  // the VLAN flag and index cleared
        {172, 0x1099},
        {173, 0xCDEF},
        {174, 0x02AB},
        {175, 0x02 | 0x10 | 0x20 | 0x80 | (4 << 8)},
        {183, 0},  // nothing of the switch's own flags word survives
    };
    EXPECT_EQ(Changes(before, sim->Registers()), expected);

    WaitRefilled();
    const char* shown[6] = {"02", "AB", "CD", "EF", "10", "99"};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.MAC_Address[3][j]->text().toStdString(), shown[j]) << j;
    EXPECT_EQ(Ticks(s.forward[3]), "01001");
    EXPECT_EQ(s.VLAN[3]->currentIndex(), 5);
    EXPECT_EQ(s.VLAN[2]->currentIndex(), 0);
}

// A switch that refuses every write: the failure is reported with the switch's code, the
// switch keeps its settings, and the page shows them again instead of the refused edit.
struct RefusalCase {
    const char* name;
    int tab;
    int button;  // 1 send, 2 save
    int code;
    std::function<void(MainWindow&)> edit;
    std::function<QString(MainWindow&)> shown;  // the edited control as the user sees it
    const char* status;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedWrite : public PagesWithSimulator,
                     public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedWrite, ReportsTheCodeAndChangesNothing) {
    const RefusalCase& c = GetParam();
    OpenPageForEditing(c.tab);
    ASSERT_EQ(sim->Command("refuse-writes " + std::to_string(c.code)),
              "OK refuse-writes " + std::to_string(c.code));
    const QString original = c.shown(*window);
    c.edit(*window);
    ASSERT_NE(c.shown(*window), original);
    window->pages[c.tab]->findChild<QPushButton*>("savesend_" + QString::number(c.button))->click();

    ASSERT_TRUE(WaitStatusEndsWith(c.status)) << Status();
    EXPECT_EQ(Changes(before, sim->Registers()), (std::map<int, int>{}));
    WaitRefilled();
    EXPECT_EQ(c.shown(*window), original);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RefusedWrite,
    ::testing::Values(
        RefusalCase{
            "MirroringSend", kMirroringTab, 1, 2,
            [](MainWindow& w) { w.mirroring->incbadframes->click(); },
            [](MainWindow& w) { return QString::number(w.mirroring->incbadframes->isChecked()); },
            "FAILED TO SEND MIRRORING SETTINGS, ERROR=2"},
        // Two rows: the first is refused and the table row never goes out.
        RefusalCase{"VlanSave", kVlanTab, 2, 2,
                    [](MainWindow& w) { w.vlan->VLANID[5]->setText("321"); },
                    [](MainWindow& w) { return w.vlan->VLANID[5]->text(); },
                    "FAILED TO SAVE VLAN SETTINGS, ERROR=2"},
        RefusalCase{"StaticMacSend", kStaticMacTab, 1, 4,
                    [](MainWindow& w) { w.staticMac->MAC_Address[6][0]->setText("7E"); },
                    [](MainWindow& w) { return w.staticMac->MAC_Address[6][0]->text(); },
                    "FAILED TO SEND STATIC MAC SETTINGS, ERROR=4"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace sw::test
