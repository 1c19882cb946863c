// The Rate Limit page: rates in Mbps against 12-bit counts, enables, disregard-priority,
// priority classification and the one flow-control box.
#include <gtest/gtest.h>

#include "pages/frmRateLimit.h"
#include "PageFixture.h"

namespace sw {
namespace {

// Row() is the first queued request row, Base(p) is where port p's block of 16 registers starts,
// and Background reads the colour the page stores in the widget's "background" property.
class RateLimitPage : public PageFixture<frmRateLimit, 1> {
protected:
    const RequestRow& Row() const { return st.RequestTable[0]; }
    // Ports sit in consecutive 16-register blocks after the first 16 registers: port 0 starts at
    // 16, port 2 at 48, port 4 at 80.
    static int Base(int p) { return 16 + 16 * p; }
    static QColor Background(const QWidget* w) { return w->property("background").value<QColor>(); }
};

// The cases imply 31.25 counts per Mbps, rounded to the nearest whole number: 15 gives 0.48 and
// shows 0, 16 gives 0.512 and shows 1, and 4095 gives 131.04 and shows 131.
TEST_F(RateLimitPage, CountsAreShownAsWholeMbps) {
    struct Case {
        int32_t count;
        const char* shown;
    } cases[] = {{312, "10"}, {0, "0"}, {15, "0"}, {16, "1"}, {3125, "100"}, {4095, "131"}};
    for (const Case& c : cases) {
        const int b = Base(2);
        st.SettingsImage[b + 5] = c.count & 0xFF;  // TX high: low byte, high nibble in bits 0 to 3
        st.SettingsImage[b + 6] = c.count & 0xFF;  // TX low: low byte, high nibble in bits 4 to 7
        // The count's bits 8 to 11 go into both nibbles, one for each rate sharing this register.
        // For example, 3125 = 0xC35 gives 0x35 in each low byte and 0xCC here.
        st.SettingsImage[b + 7] = (c.count >> 8) | ((c.count >> 8) << 4);
        st.SettingsImage[b + 8] = c.count & 0xFF;
        st.SettingsImage[b + 9] = c.count & 0xFF;
        // This register holds the RX rates' high nibbles: RX high in bits 0 to 3, RX low in bits 4
        // to 7, as the checks at b+10 further down show.
        st.SettingsImage[b + 10] = (c.count >> 8) | ((c.count >> 8) << 4);
        Show();
        EXPECT_EQ(page->txhighpriority[2]->text(), c.shown) << c.count;
        EXPECT_EQ(page->txlowpriority[2]->text(), c.shown) << c.count;
        EXPECT_EQ(page->rxhighpriority[2]->text(), c.shown) << c.count;
        EXPECT_EQ(page->rxlowpriority[2]->text(), c.shown) << c.count;
    }
}

// 10 Mbps is 312 = 0x138. Port 0's block starts at 16, so the low byte 0x38 goes to register 21
// and the nibble 1 goes to bits 0 to 3 of register 23.
TEST_F(RateLimitPage, TenMbpsIsCount312) {
    Show();
    page->txhighpriority[0]->setText("10");
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Row().Data[21], 0x38);
    EXPECT_EQ(Row().Data[23] & 0x0F, 1);
}

// The cases show that spaces are trimmed and "-0" is taken as zero. 7 Mbps is 218.75 and becomes
// 219, and 0.5 is 15.625 and becomes 16. The tie 312.5 goes to 312. RX low's high nibble lands in
// bits 4 to 7 of register b+10.
TEST_F(RateLimitPage, EnteredRatesBecomeRoundedCounts) {
    struct Case {
        const char* text;
        int32_t count;
    } cases[] = {{"0", 0},      {"0.5", 16},  {"1.6", 50}, {"10", 312},
                 {"131", 4094}, {" 7 ", 219}, {"-0", 0}};
    for (const Case& c : cases) {
        // Show() before each case reloads the boxes from the unchanged image, so the previous
        // case's text does not carry over.
        Show();
        page->rxlowpriority[1]->setText(c.text);
        page->savesend_Click(1);
        ASSERT_TRUE(Queued()) << c.text;
        EXPECT_EQ(Row().Data[Base(1) + 9], c.count & 0xFF) << c.text;
        EXPECT_EQ(Row().Data[Base(1) + 10], (c.count >> 8) << 4) << c.text;
    }
}

// With all four rates at 100 (count 0xC35), every low byte is 0x35 and both nibble registers are
// 0xCC. A save with 2 sends the whole 96-register block from 0 in mode 2.
TEST_F(RateLimitPage, HundredInEveryBoxFillsBothNibbles) {
    Show();
    page->txhighpriority[4]->setText("100");
    page->txlowpriority[4]->setText("100");
    page->rxhighpriority[4]->setText("100");
    page->rxlowpriority[4]->setText("100");
    page->savesend_Click(2);
    ASSERT_TRUE(Queued());
    const int b = Base(4);
    for (int r : {5, 6, 8, 9}) EXPECT_EQ(Row().Data[b + r], 0x35) << r;
    EXPECT_EQ(Row().Data[b + 7], 0xCC);
    EXPECT_EQ(Row().Data[b + 10], 0xCC);
    EXPECT_EQ(Row().Mode, 2);
    EXPECT_EQ(Row().Start, 0);
    EXPECT_EQ(Row().Count, 96);
}

// Register b+11 packs the enables and the two disregard bits, 0x04 and 0x80. Disregard greys and
// disables the high-priority rate box and its enable. The values stay in the image and are still
// sent back unchanged.
TEST_F(RateLimitPage, DisregardGreysHighPriorityControlsButTheirValuesStillGo) {
    const int b = Base(1);
    st.SettingsImage[b + 11] = 0x04 | 0x01 | 0x80 | 0x20;  // TX and RX disregard, both high enables
    st.SettingsImage[b + 5] = 0x38;
    st.SettingsImage[b + 7] = 0x01;  // TX high 312
    Show();
    EXPECT_TRUE(page->txdisablepriority[1]->isChecked());
    EXPECT_FALSE(page->txhighpriority[1]->isEnabled());
    EXPECT_FALSE(page->txhighpriorityenable[1]->isEnabled());
    EXPECT_EQ(Background(page->txhighpriority[1]), QColor(192, 192, 192));
    EXPECT_TRUE(page->rxdisablepriority[1]->isChecked());
    EXPECT_FALSE(page->rxhighpriority[1]->isEnabled());
    EXPECT_FALSE(page->rxhighpriorityenable[1]->isEnabled());
    EXPECT_EQ(Background(page->rxhighpriority[1]), QColor(192, 192, 192));
    EXPECT_TRUE(page->txlowpriority[1]->isEnabled());
    EXPECT_EQ(Background(page->txlowpriority[1]), QColor(255, 255, 255));
    // Greying is per port: port 0 is untouched by port 1's disregard bits.
    EXPECT_TRUE(page->txhighpriority[0]->isEnabled());

    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Row().Data[b + 5], 0x38);
    EXPECT_EQ(Row().Data[b + 7], 0x01);
    EXPECT_EQ(Row().Data[b + 11], 0x04 | 0x01 | 0x80 | 0x20);
}

// Each click toggles the greying of one direction of one port. A second click restores the enabled
// state and the white background.
TEST_F(RateLimitPage, DisregardClickFollowsTheBox) {
    Show();
    page->txdisablepriority[3]->click();
    EXPECT_FALSE(page->txhighpriority[3]->isEnabled());
    EXPECT_FALSE(page->txhighpriorityenable[3]->isEnabled());
    EXPECT_EQ(Background(page->txhighpriority[3]), QColor(192, 192, 192));
    EXPECT_TRUE(page->rxhighpriority[3]->isEnabled());  // the other direction is untouched

    page->txdisablepriority[3]->click();
    EXPECT_TRUE(page->txhighpriority[3]->isEnabled());
    EXPECT_TRUE(page->txhighpriorityenable[3]->isEnabled());
    EXPECT_EQ(Background(page->txhighpriority[3]), QColor(255, 255, 255));

    page->rxdisablepriority[0]->click();
    EXPECT_FALSE(page->rxhighpriority[0]->isEnabled());
    EXPECT_FALSE(page->rxhighpriorityenable[0]->isEnabled());
    EXPECT_TRUE(page->txhighpriority[0]->isEnabled());
}

// With editing off, Show() does not re-enable the box disabled beforehand. The grey background
// comes only from disregard, so this box stays white.
TEST_F(RateLimitPage, RestoredControlsStayLockedWhileEditingIsOff) {
    st.EditingEnabled = false;
    page->txhighpriority[2]->setEnabled(false);
    Show();
    EXPECT_FALSE(page->txhighpriority[2]->isEnabled());
    EXPECT_FALSE(page->txhighpriorityenable[2]->isEnabled());
    EXPECT_EQ(Background(page->txhighpriority[2]), QColor(255, 255, 255));
}

// The three classification bits sit at offset 0 of a port block. When several are set, 0x10 wins
// over 0x20 and 0x40, and 0x20 wins over 0x40. The save then sends only the winning bit and keeps
// the other bits 0x8F.
TEST_F(RateLimitPage, PriorityClassification) {
    struct Case {
        int32_t bits;
        int shown;
        int32_t sentBack;
    } cases[] = {{0x00, frmRateLimit::kNone, 0x00},      {0x10, frmRateLimit::kPortBased, 0x10},
                 {0x20, frmRateLimit::kDiffser, 0x20},   {0x40, frmRateLimit::k8021p, 0x40},
                 {0x50, frmRateLimit::kPortBased, 0x10}, {0x60, frmRateLimit::kDiffser, 0x20},
                 {0x70, frmRateLimit::kPortBased, 0x10}};
    for (const Case& c : cases) {
        st.SettingsImage[Base(3)] = 0x8F | c.bits;  // other bits of the register ride along
        Show();
        EXPECT_TRUE(page->priority[3][c.shown]->isChecked()) << c.bits;
        EXPECT_EQ(page->priorityGroup[3]->checkedId(), c.shown) << c.bits;
        page->savesend_Click(1);
        ASSERT_TRUE(Queued());
        EXPECT_EQ(Row().Data[Base(3)], 0x8F | c.sentBack) << c.bits;
    }
}

// Option order is Diffser, 802.1p, Port Based, None. Starting from all three bits set, the chosen
// option clears the other two.
TEST_F(RateLimitPage, ChosenOptionSetsItsBitOnly) {
    const int32_t expected[4] = {0x20, 0x40, 0x10, 0x00};  // Diffser, 802.1p, Port Based, None
    for (int k = 0; k < 4; ++k) {
        st.SettingsImage[Base(0)] = 0x70;
        Show();
        page->priority[0][k]->click();
        page->savesend_Click(1);
        ASSERT_TRUE(Queued());
        EXPECT_EQ(Row().Data[Base(0)], expected[k]) << k;
    }
}

// Register 27 is offset 11 of port 0's block, and only its bit 3 is read for the box. A save
// writes both bits 0x18 into offset 11 of all five blocks.
TEST_F(RateLimitPage, OneFlowControlBoxDrivesAllFivePorts) {
    st.SettingsImage[27] = 0x08;  // only port 1's bit 3 is shown
    for (int p = 1; p < 5; ++p) st.SettingsImage[Base(p) + 11] = 0x18;
    Show();
    EXPECT_TRUE(page->enableflowcontrol->isChecked());
    page->enableflowcontrol->setChecked(false);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Row().Data[Base(p) + 11] & 0x18, 0) << p;

    page->enableflowcontrol->setChecked(true);
    // The second save overwrites the same first request row.
    page->savesend_Click(1);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Row().Data[Base(p) + 11] & 0x18, 0x18) << p;
}

// At offset 11, TX high is 0x01, TX low 0x02, RX high 0x20 and RX low 0x40. The display reads each
// bit back on its own.
TEST_F(RateLimitPage, EnablesMapToTheirBits) {
    Show();
    page->txhighpriorityenable[2]->setChecked(true);
    page->txlowpriorityenable[2]->setChecked(true);
    page->rxhighpriorityenable[2]->setChecked(true);
    page->rxlowpriorityenable[2]->setChecked(true);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Row().Data[Base(2) + 11], 0x01 | 0x02 | 0x20 | 0x40);

    st.SettingsImage[Base(2) + 11] = 0x02 | 0x40;
    Show();
    EXPECT_FALSE(page->txhighpriorityenable[2]->isChecked());
    EXPECT_TRUE(page->txlowpriorityenable[2]->isChecked());
    EXPECT_FALSE(page->rxhighpriorityenable[2]->isChecked());
    EXPECT_TRUE(page->rxlowpriorityenable[2]->isChecked());
}

// Every register gets a distinct 16-bit value. Registers 0 to 15 and the block offsets 1 to 4 and
// 12 to 15 must come back as read. For example, register 28 (offset 12 of port 0's block) is
// checked, while register 21 is skipped.
TEST_F(RateLimitPage, UnshownRegistersGoBackAsRead) {
    for (int r = 0; r < 96; ++r) st.SettingsImage[r] = (r * 0x3D1 + 5) & 0xFFFF;
    for (int p = 0; p < 5; ++p)
        for (int r = 5; r <= 10; ++r)
            st.SettingsImage[Base(p) + r] &= 0xFF;  // rate bytes as the switch keeps them
    Show();
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    for (int r = 0; r < 96; ++r) {
        // Registers below 16 get -1, so they count as not shown and are always checked.
        const int inBlock = r < 16 ? -1 : (r - 16) % 16;
        const bool shown = inBlock == 0 || (inBlock >= 5 && inBlock <= 11);
        if (!shown) {
            EXPECT_EQ(Row().Data[r], st.SettingsImage[r]) << r;
        }
    }
}

// Refused text includes empty boxes, letters, negatives, values over 131 (which would exceed a
// 12-bit count), exponents and commas. Any one of these stops the whole request: nothing is
// queued, and only one message is shown.
TEST_F(RateLimitPage, UnusableRateRefusesTheWholeRequest) {
    struct Case {
        int box;  // 0 TX high, 1 TX low, 2 RX high, 3 RX low
        const char* text;
        const char* field;
    } cases[] = {{0, "", "TX high priority rate"},    {1, "abc", "TX low priority rate"},
                 {2, "-1", "RX high priority rate"},  {3, "132", "RX low priority rate"},
                 {3, "9999", "RX low priority rate"}, {0, "1e2", "TX high priority rate"},
                 {1, "1,5", "TX low priority rate"}};
    for (const Case& c : cases) {
        Show();
        dialogs.boxes.clear();
        // Pointers to the four box arrays let the case's box number pick the field. Entry 2 is
        // named "Port 3" in the message, which counts ports from one.
        std::array<QLineEdit*, 5>* boxes[] = {&page->txhighpriority, &page->txlowpriority,
                                              &page->rxhighpriority, &page->rxlowpriority};
        (*boxes[c.box])[2]->setText(c.text);
        page->rxlowpriority[4]->setText("x");  // a later bad box gives no second message
        page->savesend_Click(1);

        EXPECT_EQ(st.RequestIndex, 3) << c.text;
        EXPECT_EQ(st.RequestCount, 0) << c.text;
        EXPECT_EQ(st.RequestedStep, kNoRequestedStep) << c.text;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.text;
        const auto& box = dialogs.boxes[0];
        EXPECT_EQ(box.title, "ILLEGAL VALUE ENTERED");
        EXPECT_EQ(box.icon, Icon::Critical);
        const std::string named = std::string("Port 3: ") + c.field + " \"" + c.text + "\"";
        EXPECT_NE(box.text.find(named), std::string::npos) << box.text;
    }
}

// With the countdown at zero, Refresh() neither reloads the boxes nor lowers the countdown
// further.
TEST_F(RateLimitPage, NoCountdownLeavesEditsAlone) {
    Show();
    page->txlowpriority[0]->setText("55");
    page->priority[0][1]->click();
    st.RefreshCountdown = 0;
    page->Refresh();
    EXPECT_EQ(page->txlowpriority[0]->text(), "55");
    EXPECT_TRUE(page->priority[0][1]->isChecked());
    EXPECT_EQ(st.RefreshCountdown, 0);
}

// The priority option names count ports from one. Option 2 is Port Based, matching the order used
// when clicking.
TEST_F(RateLimitPage, RateBoxesTakeFourCharacters) {
    for (auto* box : page->txhighpriority) EXPECT_EQ(box->maxLength(), 4);
    for (auto* box : page->rxlowpriority) EXPECT_EQ(box->maxLength(), 4);
    EXPECT_EQ(page->priority[4][2]->objectName(), "priority5_2");
    EXPECT_EQ(page->priority[4][2]->text(), "Port Based");
}

}  // namespace
}  // namespace sw
