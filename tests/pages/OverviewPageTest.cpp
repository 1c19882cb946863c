/*
 * Tests the overview page over a SwitchState and fake dialogs: registers in SettingsImage,
 * PortTraffic and UnitName are set, Refresh is called, and texts, values and the "background"
 * property of the controls are checked. While RefreshCountdown is nonzero a refresh also refills
 * the editable controls and counts down by one; at zero only status controls follow the switch.
 * Each click handler is checked by the single request it queues, always in RequestTable row 0 with
 * RequestIndex 0, RequestCount 1 and RequestedStep 20. OverviewSend gives registers 0 to 95
 * distinct values so any register a send should leave alone shows up unchanged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pages/frmGeneral.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"

namespace sw {
namespace {

// Expected lamp and label colours, compared exactly against what Background reads back.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kGrey(204, 204, 204);

// Reads the dynamic "background" property the page sets when colouring a control; a control never
// coloured yields a default, invalid QColor, which equals none of the constants above.
QColor Background(const QWidget* w) { return w->property("background").value<QColor>(); }

class OverviewPage : public ::testing::Test {
protected:
    // The QApplication must exist before any widget is built. RequestedStep is set to the marker
    // after construction, so a later value of 20 can only come from a queued request.
    OverviewPage() {
        test::EnsureQApplication();
        page = std::make_unique<frmGeneral>(st, dialogs);
        st.RequestedStep = kNoRequestedStep;
    }

    // Port p's registers 28, 29 and 30.
    void SetLink(int p, int32_t c12, int32_t c13, int32_t s0) {
        // Each port's registers lie 16 apart, so port 2 (the third) uses 60, 61 and 62.
        st.SettingsImage[28 + 16 * p] = c12;
        st.SettingsImage[29 + 16 * p] = c13;
        st.SettingsImage[30 + 16 * p] = s0;
    }

    // A queued request always lands in row 0, so checking that row and the three counters is
    // enough; a second queue overwrites the first.
    void ExpectQueuedOneRow(int mode, int start, int count) {
        const RequestRow& row = st.RequestTable[0];
        EXPECT_EQ(row.Mode, mode);
        EXPECT_EQ(row.Start, start);
        EXPECT_EQ(row.Count, count);
        EXPECT_EQ(st.RequestIndex, 0);
        EXPECT_EQ(st.RequestCount, 1);
        EXPECT_EQ(st.RequestedStep, 20);
    }

    // Relies on row 0 still being default (Count 0) or reset by the test before the clicks.
    void ExpectNothingQueued() {
        EXPECT_EQ(st.RequestedStep, kNoRequestedStep);
        EXPECT_EQ(st.RequestTable[0].Count, 0);
    }

    SwitchState st;
    test::FakeDialogs dialogs;
    std::unique_ptr<frmGeneral> page;
};

// The texts and object names are checked because the controls are looked up by name elsewhere.
TEST_F(OverviewPage, ControlsCarryTheirNamesAndTheSpeedLists) {
    EXPECT_EQ(page->objectName(), "frmGeneral");
    EXPECT_EQ(page->Label17->objectName(), "Label17");
    EXPECT_EQ(page->savesend[1]->objectName(), "savesend_1");
    EXPECT_EQ(page->savesend[2]->text(), "Save to Switch");
    EXPECT_EQ(page->port3[1]->objectName(), "port3_1");
    EXPECT_EQ(page->Text1->maxLength(), 18);
    for (int p = 0; p < 5; ++p) {
        QComboBox* list = page->setspeed[p];
        EXPECT_EQ(list->objectName(), QString("setspeed_%1").arg(p));
        EXPECT_TRUE(list->property("listBox").toBool());
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->itemText(0), "AUTO");
        EXPECT_EQ(list->itemText(1), "100Mbps FULL");
        EXPECT_EQ(list->itemText(2), "100Mbps HALF");
        EXPECT_EQ(list->itemText(3), "10Mbps FULL");
        EXPECT_EQ(list->itemText(4), "10Mbps HALF");
        // No speed is selected until a refresh fills the list from register 28.
        EXPECT_EQ(list->currentIndex(), -1);
        // An empty tag is what porton_Click later treats as "state not yet known" and sends
        // nothing for.
        EXPECT_EQ(page->porton[p]->property("tag").toString(), "");
    }
    // The named controls are found by name, as the main window's locking does.
    EXPECT_EQ(page->findChild<QCheckBox*>("learning_4"), page->learning[4]);
    EXPECT_EQ(page->findChild<QLabel*>("Label53"), page->scaleLabels[24]);
    EXPECT_EQ(page->scaleLabels[24]->text(), "100%");
    EXPECT_EQ(page->findChild<QLabel*>("Label15"), page->gaugeLabels[9]);
    EXPECT_EQ(page->gaugeLabels[9]->text(), "Rx");
}

TEST_F(OverviewPage, SwitchedOffPortShowsOffInGreyWithButtonTagOne) {
    // Register 29's 0x08 wins over link and forced speed: the label reads OFF and both gauges turn
    // grey, though the gauge value is still the load average.
    SetLink(2, 0xE0, 0x08, 0x2E);  // forced and link up, but switched off
    st.PortTraffic[2].TxLoad = {40, 40, 40, 40, 40, 0};
    st.RefreshCountdown = 1;
    page->Refresh();
    EXPECT_EQ(page->Label20->text(), "OFF");
    EXPECT_EQ(Background(page->Label20), kGrey);
    EXPECT_EQ(Background(page->port3[0]), kGrey);
    EXPECT_EQ(Background(page->port3[1]), kGrey);
    EXPECT_EQ(page->port3[0]->value(), 40);
    EXPECT_EQ(page->porton[2]->text(), "Port : OFF");
    // The tag records that the port is off; porton_Click reads it to choose the value it writes.
    EXPECT_EQ(page->porton[2]->property("tag").toString(), "1");
    EXPECT_EQ(page->porton[1]->text(), "Port : ON");
    EXPECT_EQ(page->porton[1]->property("tag").toString(), "0");
    EXPECT_EQ(st.PortTraffic[2].Speed, 0);
}

TEST_F(OverviewPage, LinkTextsAndColoursOfAllPorts) {
    // As the expected arrays show, a forced speed in register 28 wins over the one negotiated in
    // register 30, 100 Mbps is green, 10 Mbps yellow and no link grey.
    SetLink(0, 0x00, 0, 0x00);  // no link
    SetLink(1, 0x00, 0, 0x28);  // negotiated 100 full
    SetLink(2, 0xA0, 0, 0x28);  // forced 10 full although 100 full was negotiated
    SetLink(3, 0x00, 0, 0x20);  // negotiated 10 half
    SetLink(4, 0xC0, 0, 0x20);  // forced 100 half
    page->Refresh();
    const std::array<QLabel*, 5> labels{page->Label18, page->Label19, page->Label20, page->Label21,
                                        page->Label22};
    const char* texts[] = {"N/C", "100Mbps FULL", "10Mbps FULL", "10Mbps HALF", "100Mbps HALF"};
    const QColor colours[] = {kGrey, kGreen, kYellow, kYellow, kGreen};
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(labels[p]->text(), texts[p]) << "port " << p + 1;
        EXPECT_EQ(Background(labels[p]), colours[p]) << "port " << p + 1;
        // Gauges(p) returns the transmit and receive gauge of port p, coloured like its link
        // label.
        EXPECT_EQ(Background(page->Gauges(p)[0]), colours[p]) << "port " << p + 1;
        EXPECT_EQ(Background(page->Gauges(p)[1]), colours[p]) << "port " << p + 1;
    }
    // A later refresh follows the link going down.
    SetLink(1, 0x00, 0, 0x08);
    page->Refresh();
    EXPECT_EQ(page->Label19->text(), "N/C");
    EXPECT_EQ(Background(page->Label19), kGrey);
    EXPECT_EQ(Background(page->port2[1]), kGrey);
}

TEST_F(OverviewPage, GaugesShowTheAverageOfEachDirection) {
    // The average runs over the first five slots only: (10+20+30+40+50)/5 = 30; the sixth slot is
    // not counted.
    st.PortTraffic[0].TxLoad = {10, 20, 30, 40, 50, 0};
    // 3/5 = 0.6, shown rounded to 1.
    st.PortTraffic[0].RxLoad = {1, 1, 1, 0, 0, 0};
    st.PortTraffic[4].RxLoad = {100, 100, 100, 100, 100, 0};
    page->Refresh();
    EXPECT_EQ(page->port1[0]->value(), 30);
    EXPECT_EQ(page->port1[1]->value(), 1);  // 0.6
    EXPECT_EQ(page->port5[0]->value(), 0);
    EXPECT_EQ(page->port5[1]->value(), 100);
    EXPECT_EQ(page->port1[0]->orientation(), Qt::Vertical);
    EXPECT_FALSE(page->port1[0]->isTextVisible());
}

TEST_F(OverviewPage, IdentityLinesRunningStateAndLamps) {
    // The version is the high byte, then the low byte as two hex digits: 0x020A gives v2.0A,
    // 0x0105 gives v1.05.
    st.SettingsImage[128] = 0x020A;
    st.SettingsImage[0] = 0x3C;
    st.SettingsImage[1] = 0x07;  // running, revision 3, "MA"
    // Each bit of register 129 lights one lamp: bit k set gives crc[k] green, clear gives red, so
    // 0x05 shows green, red, green.
    st.SettingsImage[129] = 0x05;
    page->Refresh();
    const QStringList lines = page->Label16->text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Switch Management Version = v2.0A");
    // Only the prefix is checked; the number after "v" is not set through the state.
    EXPECT_TRUE(lines[1].startsWith("Switch Management PC Version = v"));
    EXPECT_EQ(lines[2], "Switch Controller Software = 3CMA Revision 3");
    EXPECT_EQ(page->Label17->text(), "SWITCH RUNNING");
    EXPECT_EQ(Background(page->Label17), kGreen);
    EXPECT_EQ(Background(page->crc[0]), kGreen);
    EXPECT_EQ(Background(page->crc[1]), kRed);
    EXPECT_EQ(Background(page->crc[2]), kGreen);

    st.SettingsImage[1] = 0x36;  // stopped, revision 3, "??"
    st.SettingsImage[129] = 0x02;
    page->Refresh();
    EXPECT_EQ(page->Label16->text().split('\n')[2], "Switch Controller Software = 3C?? Revision 3");
    EXPECT_EQ(page->Label17->text(), "SWITCH STOPPED");
    EXPECT_EQ(Background(page->Label17), kRed);
    EXPECT_EQ(Background(page->crc[0]), kRed);
    EXPECT_EQ(Background(page->crc[1]), kGreen);
    EXPECT_EQ(Background(page->crc[2]), kRed);
}

TEST_F(OverviewPage, EditableControlsFollowTheRegisters) {
    st.UnitName = "Lab \xC4 rack";     // Latin-1 byte kept as its character
    // Register 2 bit 0 is link-change aging; in register 3, 0x04 is aging, 0x02 fast aging and
    // 0x01 aggressive back-off, as the send tests also use.
    st.SettingsImage[2] = 0x0001;      // link-change aging
    st.SettingsImage[3] = 0x0007;      // aging, fast aging, aggressive back-off
    st.SettingsImage[16] = 0x80;       // port 1 broadcast storm
    st.SettingsImage[18 + 16] = 0x08;  // port 2 back pressure
    st.SettingsImage[18 + 32] = 0x01;  // port 3 learning disabled
    // Register 28 maps to the list index: bit 7 clear gives AUTO (0), 0xE0 100 FULL, 0xC0 100
    // HALF, 0xA0 10 FULL, 0x80 10 HALF.
    const int32_t speeds[] = {0x5F, 0xE0, 0xC0, 0xA0, 0x80};
    for (int p = 0; p < 5; ++p) st.SettingsImage[28 + 16 * p] = speeds[p];
    st.EditingEnabled = true;
    // A countdown of 2 allows two refilling refreshes: 2 becomes 1 here and 0 at the second
    // refresh below.
    st.RefreshCountdown = 2;
    page->Refresh();
    EXPECT_EQ(st.RefreshCountdown, 1);
    EXPECT_EQ(page->Text1->text(), QString::fromLatin1("Lab \xC4 rack"));
    EXPECT_TRUE(page->aging->isChecked());
    EXPECT_TRUE(page->linkchangeaging->isChecked());
    EXPECT_TRUE(page->fastaging->isChecked());
    EXPECT_TRUE(page->aggressivebackoff->isChecked());
    EXPECT_TRUE(page->linkchangeaging->isEnabled());
    EXPECT_TRUE(page->fastaging->isEnabled());
    for (int p = 0; p < 5; ++p) EXPECT_EQ(page->setspeed[p]->currentIndex(), p) << "port " << p + 1;
    EXPECT_TRUE(page->broadcaststorm[0]->isChecked());
    EXPECT_FALSE(page->broadcaststorm[1]->isChecked());
    EXPECT_TRUE(page->backpressure[1]->isChecked());
    EXPECT_FALSE(page->learning[1]->isChecked());
    EXPECT_TRUE(page->learning[2]->isChecked());

    // Aging off: unticked and both sub-options disabled, whatever their own bits say.
    st.SettingsImage[3] = 0x0002;
    page->Refresh();
    EXPECT_EQ(st.RefreshCountdown, 0);
    EXPECT_FALSE(page->aging->isChecked());
    EXPECT_FALSE(page->linkchangeaging->isEnabled());
    EXPECT_FALSE(page->fastaging->isEnabled());
    // A disabled sub-option still shows its own register bit.
    EXPECT_TRUE(page->fastaging->isChecked());
}

TEST_F(OverviewPage, AgingSubOptionsAreEnabledOnlyWhileEditing) {
    st.SettingsImage[3] = 0x0004;
    page->linkchangeaging->setEnabled(false);
    page->fastaging->setEnabled(false);
    st.EditingEnabled = false;
    st.RefreshCountdown = 1;
    page->Refresh();
    EXPECT_TRUE(page->aging->isChecked());
    EXPECT_FALSE(page->linkchangeaging->isEnabled());
    EXPECT_FALSE(page->fastaging->isEnabled());

    // Ticking aging by hand enables nothing; the next refresh of the edits does, while editing.
    page->aging->setChecked(false);
    page->aging->setChecked(true);
    EXPECT_FALSE(page->linkchangeaging->isEnabled());
    st.EditingEnabled = true;
    st.RefreshCountdown = 1;
    page->Refresh();
    EXPECT_TRUE(page->linkchangeaging->isEnabled());
    EXPECT_TRUE(page->fastaging->isEnabled());
}

// The first refresh runs the countdown to zero, so the following one must leave every edit
// standing.
TEST_F(OverviewPage, CountdownZeroKeepsEditsWhileStatusControlsUpdate) {
    st.RefreshCountdown = 1;
    page->Refresh();
    ASSERT_EQ(st.RefreshCountdown, 0);

    // The user edits; then the switch reports changes everywhere.
    page->Text1->setText("typed");
    page->aggressivebackoff->setChecked(true);
    page->setspeed[3]->setCurrentIndex(2);
    page->learning[0]->setChecked(true);
    st.UnitName = "switch";
    st.SettingsImage[3] = 0x0004;
    st.SettingsImage[29 + 16 * 4] = 0x08;
    st.SettingsImage[1] = 0x01;
    st.SettingsImage[128] = 0x0105;
    st.SettingsImage[129] = 0x07;
    st.PortTraffic[1].TxLoad = {20, 20, 20, 20, 20, 0};
    SetLink(0, 0, 0, 0x28);
    page->Refresh();

    EXPECT_EQ(st.RefreshCountdown, 0);
    EXPECT_EQ(page->Text1->text(), "typed");
    EXPECT_TRUE(page->aggressivebackoff->isChecked());
    // Aging stays clear though register 3 now has 0x04, because editable controls are no longer
    // refilled.
    EXPECT_FALSE(page->aging->isChecked());
    EXPECT_EQ(page->setspeed[3]->currentIndex(), 2);
    EXPECT_TRUE(page->learning[0]->isChecked());
    // The port button keeps its old text while the status label Label22 already shows OFF.
    EXPECT_EQ(page->porton[4]->text(), "Port : ON");

    EXPECT_EQ(page->Label17->text(), "SWITCH RUNNING");
    EXPECT_EQ(page->Label16->text().split('\n')[0], "Switch Management Version = v1.05");
    EXPECT_EQ(Background(page->crc[2]), kGreen);
    EXPECT_EQ(page->port2[0]->value(), 20);
    EXPECT_EQ(page->Label18->text(), "100Mbps FULL");
    EXPECT_EQ(page->Label22->text(), "OFF");
}

// --- Requests -----------------------------------------------------------------------------

class OverviewSend : public OverviewPage {
protected:
    OverviewSend() {
        // Every register distinct, so anything the page should not touch is seen unchanged.
        for (int i = 0; i <= 95; ++i) st.SettingsImage[i] = 0x1200 + i;
        // 0x1207 keeps the low three bits of register 3 set.
        st.SettingsImage[3] = 0x1207;   // aging on, so its sub-options go back as read
        // Register 96 lies outside the 96-register block a save copies.
        st.SettingsImage[96] = 0x7777;  // beyond the block: never copied
        st.RefreshCountdown = 1;
        page->Refresh();  // controls now show the registers above
        // Snapshot after the refresh, so expectations start from what the controls were filled
        // from.
        for (int i = 0; i <= 95; ++i) expected[i] = st.SettingsImage[i];
    }

    void ExpectData() {
        for (int i = 0; i <= 95; ++i)
            EXPECT_EQ(st.RequestTable[0].Data[i], expected[i]) << "register " << i;
        // Proves the copy stops at register 95.
        EXPECT_NE(st.RequestTable[0].Data[96], 0x7777);
    }

    std::array<int32_t, 96> expected{};
};

TEST_F(OverviewSend, UnchangedPageSendsTheImageBackExceptTheSpeedRegisters) {
    page->savesend_Click(1);
    ExpectQueuedOneRow(1, 0, 96);
    // Registers 28+16p hold 0x121C ... 0x125C: bit 7 clear, so every list shows AUTO and the
    // whole register goes back as 0x5F.
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(page->setspeed[p]->currentIndex(), 0);
        expected[28 + 16 * p] = 0x5F;
    }
    ExpectData();
}

TEST_F(OverviewSend, SettingsAreLaidOverTheCopy) {
    page->aging->setChecked(true);
    page->linkchangeaging->setChecked(true);
    page->fastaging->setChecked(false);
    page->aggressivebackoff->setChecked(true);
    // AUTO goes out as 0x5F; each forced choice goes out as its read pattern with the low five
    // bits set, e.g. 100 FULL reads 0xE0 and is sent as 0xFF.
    const int32_t speedValues[] = {0x5F, 0xFF, 0xDF, 0xBF, 0x9F};
    for (int p = 0; p < 5; ++p) {
        page->setspeed[p]->setCurrentIndex(p);
        page->broadcaststorm[p]->setChecked(p % 2 == 0);
        page->backpressure[p]->setChecked(p >= 3);
        page->learning[p]->setChecked(p == 1);
    }
    page->savesend_Click(2);
    ExpectQueuedOneRow(2, 0, 96);

    // Worked values: register 2 is 0x1202 | 0x01 = 0x1203; register 3 is (0x1207 | 0x05) & ~0x02 =
    // 0x1205.
    expected[2] |= 0x01;
    expected[3] = (expected[3] | 0x04 | 0x01) & ~0x02;
    for (int p = 0; p < 5; ++p) {
        const int b = 16 * p;
        expected[28 + b] = speedValues[p];
        // Only the bit each box controls changes; the other bits of the register stay as copied.
        expected[16 + b] = p % 2 == 0 ? (expected[16 + b] | 0x80) : (expected[16 + b] & ~0x80);
        expected[18 + b] = p >= 3 ? (expected[18 + b] | 0x08) : (expected[18 + b] & ~0x08);
        expected[18 + b] = p == 1 ? (expected[18 + b] | 0x01) : (expected[18 + b] & ~0x01);
    }
    ExpectData();
}

// With aging unticked, link-change and fast aging bits go out clear even though their boxes are
// ticked; back-off is unticked too, so all three low bits of register 3 are zero.
TEST_F(OverviewSend, AgingUntickedClearsLinkChangeAndFastAging) {
    page->aging->setChecked(false);
    page->linkchangeaging->setChecked(true);
    page->fastaging->setChecked(true);
    page->aggressivebackoff->setChecked(false);
    page->savesend_Click(1);
    const auto& d = st.RequestTable[0].Data;
    EXPECT_EQ(d[2] & 0x01, 0);
    EXPECT_EQ(d[3] & 0x07, 0);
    EXPECT_EQ(d[2] & ~0x01, expected[2] & ~0x01);
    EXPECT_EQ(d[3] & ~0x07, expected[3] & ~0x07);
}

// Only Qt::Checked sets a bit; PartiallyChecked writes the bit clear.
TEST_F(OverviewSend, PartlyCheckedBoxesCountAsUnticked) {
    page->aging->setTristate(true);
    page->aging->setCheckState(Qt::PartiallyChecked);
    page->learning[0]->setTristate(true);
    page->learning[0]->setCheckState(Qt::PartiallyChecked);
    page->savesend_Click(1);
    const auto& d = st.RequestTable[0].Data;
    EXPECT_EQ(d[3] & 0x04, 0);
    EXPECT_EQ(d[18] & 0x01, 0);
}

// Index -1 means "no choice": register 60 keeps 0x123C while port 2's register still becomes 0x5F.
TEST_F(OverviewSend, ListWithoutSelectionLeavesItsRegisterAsCopied) {
    page->setspeed[2]->setCurrentIndex(-1);
    page->savesend_Click(1);
    EXPECT_EQ(st.RequestTable[0].Data[28 + 32], expected[28 + 32]);
    EXPECT_EQ(st.RequestTable[0].Data[28 + 16], 0x5F);
}

// Only indices 1 and 2 queue, and the request mode equals the index.
TEST_F(OverviewSend, NoOtherIndexQueuesAnything) {
    st.RequestTable[0] = RequestRow{};
    page->savesend_Click(0);
    page->savesend_Click(3);
    ExpectNothingQueued();
}

// The unit name goes out with mode 2 at register 110, one character per register, padded with
// spaces (32) to 18; an empty name becomes 18 spaces.
TEST_F(OverviewPage, UnitNameIsPaddedWithSpacesToEighteenRegisters) {
    page->Text1->setText("Ab9");
    page->Command2_Click();
    ExpectQueuedOneRow(2, 110, 18);
    const int32_t want[18] = {'A', 'b', '9', 32, 32, 32, 32, 32, 32,
                              32,  32,  32,  32, 32, 32, 32, 32, 32};
    for (int k = 0; k < 18; ++k) EXPECT_EQ(st.RequestTable[0].Data[k], want[k]) << k;

    page->Text1->setText("");
    page->Command2_Click();
    ExpectQueuedOneRow(2, 110, 18);
    for (int k = 0; k < 18; ++k) EXPECT_EQ(st.RequestTable[0].Data[k], 32) << k;

    // Eighteen characters fill every register exactly; a Latin-1 character is sent as its code,
    // 0xE9.
    page->Text1->setText(QString::fromLatin1("\xE9") + QString(17, 'x'));
    page->Command2_Click();
    EXPECT_EQ(st.RequestTable[0].Data[0], 0xE9);
    EXPECT_EQ(st.RequestTable[0].Data[17], 'x');
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A character outside Latin-1 queues nothing and shows exactly one message box.
TEST_F(OverviewPage, UnitNameOutsideLatin1IsRefusedWithAMessage) {
    page->Text1->setText(QString("ab") + QChar(0x20AC));  // euro sign
    page->Command2_Click();
    ExpectNothingQueued();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "ILLEGAL VALUE ENTERED");
    EXPECT_EQ(page->Text1->text(), QString("ab") + QChar(0x20AC))
        << "the entry is kept for correction";
}

// Starting the switch writes 1 to register 1 with mode 1.
TEST_F(OverviewPage, StartSwitch) {
    page->Command1_Click();
    ExpectQueuedOneRow(1, 1, 1);
    EXPECT_EQ(st.RequestTable[0].Data[0], 1);
}

// Each button writes the one register 29+16k: 0 for the port refreshed as off, 136 for the others.
TEST_F(OverviewPage, PortButtonsFollowTheLastRefreshedState) {
    st.SettingsImage[29 + 16 * 1] = 0x08;  // port 2 off
    st.RefreshCountdown = 1;
    page->Refresh();
    for (int k = 0; k < 5; ++k) {
        st.RequestTable[0] = RequestRow{};
        page->porton_Click(k);
        ExpectQueuedOneRow(1, 29 + 16 * k, 1);
        EXPECT_EQ(st.RequestTable[0].Data[0], k == 1 ? 0 : 136) << "port " << k + 1;
    }
}

// Before any refilling refresh the tags are empty, so neither the handler nor a real click queues
// anything.
TEST_F(OverviewPage, PortButtonBeforeAnyRefreshSendsNothing) {
    for (int k = 0; k < 5; ++k) page->porton_Click(k);
    page->porton[2]->click();
    ExpectNothingQueued();
    // A refresh that only touched the status controls still leaves the buttons empty.
    page->Refresh();  // RefreshCountdown is 0
    page->porton_Click(0);
    ExpectNothingQueued();
}

// click() goes through the signal connections, so this checks the wiring, not just the handlers;
// port 5 writes register 29+64 = 93.
TEST_F(OverviewPage, ButtonsAreWiredToTheirHandlers) {
    st.RefreshCountdown = 1;
    page->Refresh();
    page->porton[4]->click();
    ExpectQueuedOneRow(1, 93, 1);
    page->Command1->click();
    ExpectQueuedOneRow(1, 1, 1);
    page->savesend[2]->click();
    ExpectQueuedOneRow(2, 0, 96);
    page->Command2->click();
    ExpectQueuedOneRow(2, 110, 18);
}

}  // namespace
}  // namespace sw
