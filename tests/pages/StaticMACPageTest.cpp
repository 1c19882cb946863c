// The Static MAC page: addresses, forwarding, VLAN selection and flags of the eight entries.
#include <gtest/gtest.h>

#include "mac/VendorRegistry.h"
#include "pages/frmStaticMAC.h"
#include "PageFixture.h"

namespace sw {
namespace {

class StaticMACPage : public PageFixture<frmStaticMAC, 1> {
protected:
    // What the switch would report after accepting the queued row.
    void SwitchTakesRow() {
        for (int k = 0; k < 32; ++k) st.StaticMacImage[k] = st.RequestTable[0].Data[k];
    }
    const RequestRow& Row() const { return st.RequestTable[0]; }
};

TEST_F(StaticMACPage, ListsHoldZeroToSixteenWithNothingSelected) {
    for (QComboBox* list : page->VLAN) {
        ASSERT_EQ(list->count(), 17);
        for (int k = 0; k <= 16; ++k) EXPECT_EQ(list->itemText(k), QString::number(k));
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_TRUE(list->property("listBox").toBool());
    }
    EXPECT_EQ(page->VLAN[7]->objectName(), "VLAN8");
    EXPECT_EQ(page->MAC_Address[7][5]->objectName(), "MAC_Address8_5");
    EXPECT_EQ(page->MAC_Address[0][0]->maxLength(), 2);
    EXPECT_EQ(page->forward[2][1]->parentWidget(), page->Frame[4]);
}

TEST_F(StaticMACPage, AddressBytesArePackedLastPairFirstAndShownUpperCase) {
    Show();
    const char* typed[6] = {"00", "1a", "2B", "3c", "4D", "5e"};
    for (int j = 0; j < 6; ++j) page->MAC_Address[4][j]->setText(typed[j]);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    const int b = 16;
    EXPECT_EQ(Row().Data[b], 0x4D5E);
    EXPECT_EQ(Row().Data[b + 1], 0x2B3C);
    EXPECT_EQ(Row().Data[b + 2], 0x001A);
    EXPECT_EQ(page->MAC_Address[4][1]->text(), "1a");  // the box keeps what was typed

    SwitchTakesRow();
    Show();
    const char* shown[6] = {"00", "1A", "2B", "3C", "4D", "5E"};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(page->MAC_Address[4][j]->text(), shown[j]) << j;
}

TEST_F(StaticMACPage, BytesArePaddedToTwoDigits) {
    st.StaticMacImage[0] = 0x0A05;
    st.StaticMacImage[1] = 0xFF00;
    Show();
    EXPECT_EQ(page->MAC_Address[0][4]->text(), "0A");
    EXPECT_EQ(page->MAC_Address[0][5]->text(), "05");
    EXPECT_EQ(page->MAC_Address[0][2]->text(), "FF");
    EXPECT_EQ(page->MAC_Address[0][3]->text(), "00");
}

TEST_F(StaticMACPage, EmptyByteBoxIsZeroWithoutMessage) {
    st.StaticMacImage[8] = 0x1234;
    Show();
    page->MAC_Address[2][5]->clear();
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(Row().Data[8], 0x1200);
}

TEST_F(StaticMACPage, VlanSelectionUsesFlagBit7AndIndexInBits8To11) {
    struct Case {
        int item;
        int32_t vlanBits;
    } cases[] = {{0, 0x0000}, {1, 0x0080}, {2, 0x0180}, {16, 0x0F80}};
    for (const Case& c : cases) {
        st.StaticMacImage[7] = 0xFFFF;  // whatever the switch reported above the shown bits
        Show();
        page->VLAN[1]->setCurrentIndex(c.item);
        page->savesend_Click(2);
        ASSERT_TRUE(Queued()) << c.item;
        // Ports, active and override as shown, then the VLAN bits; bits 12 to 15 are never sent.
        EXPECT_EQ(Row().Data[7], 0x7F | c.vlanBits) << c.item;
        EXPECT_EQ(Row().Mode, 2);
        EXPECT_EQ(Row().Start, 160);
        EXPECT_EQ(Row().Count, 32);

        SwitchTakesRow();
        page->VLAN[1]->setCurrentIndex(5);
        Show();
        EXPECT_EQ(page->VLAN[1]->currentIndex(), c.item);
    }
}

TEST_F(StaticMACPage, DisplayReadsVlanFromTheSameBits) {
    struct Case {
        int32_t reg;
        int item;
    } cases[] = {{0x0000, 0}, {0x0F00, 0}, {0x0080, 1}, {0x0F80, 16}, {0xF380, 4}, {0x0100, 0}};
    for (const Case& c : cases) {
        st.StaticMacImage[31] = c.reg;
        Show();
        EXPECT_EQ(page->VLAN[7]->currentIndex(), c.item) << std::hex << c.reg;
    }
}

TEST_F(StaticMACPage, FlagsComeFromTheBoxesOnly) {
    st.StaticMacImage[3] = 0x25;  // ports 1 and 3, active
    Show();
    EXPECT_TRUE(page->forward[0][0]->isChecked());
    EXPECT_FALSE(page->forward[0][1]->isChecked());
    EXPECT_TRUE(page->forward[0][2]->isChecked());
    EXPECT_TRUE(page->activate[0]->isChecked());
    EXPECT_FALSE(page->override[0]->isChecked());

    page->forward[0][0]->setChecked(false);
    page->forward[0][4]->setChecked(true);
    page->activate[0]->setChecked(false);
    page->override[0]->setChecked(true);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Row().Data[3], 0x04 | 0x10 | 0x40);
}

TEST_F(StaticMACPage, NonHexByteStopsTheSendWithOneMessage) {
    st.StaticMacImage[8] = 0x0102;
    Show();
    // Entry 3: box 5 is read first, so its message is the one shown; box 2 is never looked at.
    page->MAC_Address[2][5]->setText("G1");
    page->MAC_Address[2][2]->setText("zz");
    page->MAC_Address[6][0]->setText("x");
    page->savesend_Click(1);
    EXPECT_TRUE(NothingQueued());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Number given is not in Hex format");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(page->MAC_Address[2][5]->text(), "G1");
}

TEST_F(StaticMACPage, EntryWithoutSelectedVlanIsRefused) {
    // Nothing has been shown yet: the lists have no selection, which is no VLAN choice at all.
    page->savesend_Click(1);
    EXPECT_TRUE(NothingQueued());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "ILLEGAL VALUE ENTERED");
    EXPECT_NE(dialogs.boxes[0].text.find("Static MAC entry 1"), std::string::npos)
        << dialogs.boxes[0].text;
}

TEST_F(StaticMACPage, NoCountdownLeavesEditsAlone) {
    st.StaticMacImage[2] = 0xAABB;
    Show();
    page->MAC_Address[0][0]->setText("12");
    page->VLAN[0]->setCurrentIndex(9);
    st.RefreshCountdown = 0;
    page->Refresh();
    EXPECT_EQ(page->MAC_Address[0][0]->text(), "12");
    EXPECT_EQ(page->VLAN[0]->currentIndex(), 9);
    EXPECT_EQ(st.RefreshCountdown, 0);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// Each entry's address boxes name the address's vendor in their tooltip, from what the boxes
// hold now (typed or read), once the registry has been read.
TEST_F(StaticMACPage, AddressBoxesShowTheVendorAsTooltip) {
    const auto vendors = SharedVendorRegistry().get();
    st.StaticMacImage[0] = 0x4D5E;  // entry 1: 00:1B:21:3C:4D:5E
    st.StaticMacImage[1] = 0x213C;
    st.StaticMacImage[2] = 0x001B;
    Show();
    const std::string_view expected = vendors->Lookup(0x001B213C4D5Eull);
    const QString tip = page->MAC_Address[0][3]->toolTip();
    if (expected.empty())
        EXPECT_TRUE(tip.isEmpty() || tip == "Vendor unknown") << tip.toStdString();
    else
        EXPECT_EQ(tip.toStdString(), expected);
    EXPECT_EQ(page->MAC_Address[0][0]->toolTip(), tip);

    // Typed over without a new display: the next refresh follows the boxes.
    page->MAC_Address[0][0]->setText("02");  // a locally administered address: no vendor
    st.RefreshCountdown = 0;
    page->Refresh();
    EXPECT_EQ(page->MAC_Address[0][5]->toolTip(), "Vendor unknown");
    page->MAC_Address[0][0]->setText("G0");  // not an address
    page->Refresh();
    EXPECT_TRUE(page->MAC_Address[0][5]->toolTip().isEmpty());
}

}  // namespace
}  // namespace sw
