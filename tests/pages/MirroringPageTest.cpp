// The Mirroring page: mirror, received and transmitted traffic boxes per port, and the two
// global options.
#include <gtest/gtest.h>

#include "pages/frmMirroring.h"
#include "PageFixture.h"

namespace sw {
namespace {

// Row() is the first row of the request table, where the page's save or send is queued.
class MirroringPage : public PageFixture<frmMirroring, 1> {
protected:
    const RequestRow& Row() const { return st.RequestTable[0]; }
};

TEST_F(MirroringPage, E0TicksAllThreeAndUntickingClearsOnlyThem) {
    // Register 17 + 16p holds port p's flags, and 0xE0 ticks all three boxes. Here that is ports 3
    // and 4 (0-based 2 and 3), and the low bits 0x1F of port 4's register must come back
    // unchanged.
    st.SettingsImage[17 + 32] = 0xE0;
    st.SettingsImage[17 + 48] = 0xE0 | 0x1F;
    Show();
    for (int p : {2, 3}) {
        EXPECT_TRUE(page->mirror[p]->isChecked());
        EXPECT_TRUE(page->rxmirror[p]->isChecked());
        EXPECT_TRUE(page->txmirror[p]->isChecked());
        page->mirror[p]->setChecked(false);
        page->rxmirror[p]->setChecked(false);
        page->txmirror[p]->setChecked(false);
    }
    EXPECT_FALSE(page->mirror[1]->isChecked());
    // savesend_Click(1) queues one row in mode 1 that covers registers 0 to 95.
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Row().Data[17 + 32], 0x00);
    EXPECT_EQ(Row().Data[17 + 48], 0x1F);
    EXPECT_EQ(Row().Mode, 1);
    EXPECT_EQ(Row().Start, 0);
    EXPECT_EQ(Row().Count, 96);
}

TEST_F(MirroringPage, EachBoxHasItsBit) {
    struct Case {
        // Port 5's flags are in register 81 (0x80 mirror, 0x40 received, 0x20 transmitted). Bad
        // frames use bit 0x80 of register 3, and matching both ports uses bit 0x01 of register 5.
        int which;  // 0 mirror, 1 rx, 2 tx, 3 bad frames, 4 match both
        int reg;
        int32_t bit;
    } cases[] = {
        {0, 17 + 64, 0x80}, {1, 17 + 64, 0x40}, {2, 17 + 64, 0x20}, {3, 3, 0x80}, {4, 5, 0x01}};
    for (const Case& c : cases) {
        QCheckBox* boxes[] = {page->mirror[4], page->rxmirror[4], page->txmirror[4],
                              page->incbadframes, page->matchsrcdstports};
        st.SettingsImage.fill(0);
        st.SettingsImage[c.reg] = c.bit;
        Show();
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(boxes[k]->isChecked(), k == c.which) << c.which << " " << k;

        // The image bit is cleared after Show, so the saved bit can only come from the ticked box.
        st.SettingsImage[c.reg] = 0;
        // The other button queues its row in mode 2.
        page->savesend_Click(2);
        ASSERT_TRUE(Queued());
        EXPECT_EQ(Row().Mode, 2);
        EXPECT_EQ(Row().Data[c.reg], c.bit) << c.which;
    }
}

TEST_F(MirroringPage, OtherRegistersGoBackAsRead) {
    // Every register gets a different pattern; toggling the bad-frames box must change only bit
    // 0x80 of register 3.
    for (int r = 0; r < 96; ++r) st.SettingsImage[r] = (r * 0x2F7 + 9) & 0xFFFF;
    Show();
    page->incbadframes->setChecked(!page->incbadframes->isChecked());
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    for (int r = 0; r < 96; ++r) {
        const int32_t expected = r == 3 ? st.SettingsImage[r] ^ 0x80 : st.SettingsImage[r];
        EXPECT_EQ(Row().Data[r], expected) << r;
    }
}

TEST_F(MirroringPage, NoCountdownLeavesEditsAlone) {
    Show();
    page->mirror[0]->setChecked(true);
    // With the countdown at 0, Refresh must not reload the boxes from the image, so the user's
    // tick stays and the new received bit is not shown.
    st.SettingsImage[17] = 0x40;
    st.RefreshCountdown = 0;
    page->Refresh();
    EXPECT_TRUE(page->mirror[0]->isChecked());
    EXPECT_FALSE(page->rxmirror[0]->isChecked());
    EXPECT_EQ(st.RefreshCountdown, 0);
}

TEST_F(MirroringPage, ButtonsSendAndSave) {
    Show();
    page->savesend[2]->click();
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Row().Mode, 2);
    EXPECT_EQ(page->savesend[1]->text(), "Send to Switch");
}

}  // namespace
}  // namespace sw
