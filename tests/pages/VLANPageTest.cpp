// The 802.1Q VLAN page: filling from the VLAN table and the port registers, and the two-row
// request built from them.
#include <gtest/gtest.h>

#include "pages/frmVLAN.h"
#include "PageFixture.h"

namespace sw {
namespace {

// Settings() is request row 0, the 96 port and global registers. Table() is row 1, the 32 VLAN
// table registers, which hold each entry's ID at register 2k and its members at 2k+1.
class VLANPage : public PageFixture<frmVLAN, 2> {
protected:
    const RequestRow& Settings() const { return st.RequestTable[0]; }
    const RequestRow& Table() const { return st.RequestTable[1]; }
};

// The ID keeps only its low 12 bits: 4097 & 0xFFF is 1, and 4294967295 gives 4095. Fractions round
// to nearest, with ties to even: 2.5 gives 2 and 3.5 gives 4. Box 6 is entry 7, so it lands in
// register 12.
TEST_F(VLANPage, IdBoxIsCutToTwelveBits) {
    struct Case {
        const char* text;
        int32_t sent;
    } cases[] = {{"4096", 0}, {"4097", 1},  {"4095", 4095},       {"0", 0},  {"2.5", 2},
                 {"3.5", 4},  {" 12 ", 12}, {"4294967295", 4095}, {"-0", 0}, {"100.49", 100}};
    for (const Case& c : cases) {
        Show();
        page->VLANID[6]->setText(c.text);
        page->savesend_Click(1);
        ASSERT_TRUE(Queued()) << c.text;
        EXPECT_EQ(Table().Data[12], c.sent) << c.text;
        EXPECT_TRUE(dialogs.boxes.empty()) << c.text;
    }
}

// Port p's default VLAN low byte sits at 20+16p and its high bits at 19+16p. 300 = 0x12C gives 44
// and 1. 5000 = 0x1388 gives 136 and 0x13 cut to 3, so reading back gives 3*256+136 = 904.
TEST_F(VLANPage, DefaultVlanIsSplitAcrossTwoRegisters) {
    Show();
    page->defaultVLAN[1]->setText("300");
    page->defaultVLAN[4]->setText("5000");
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Settings().Data[20 + 16], 44);
    EXPECT_EQ(Settings().Data[19 + 16], 1);
    EXPECT_EQ(Settings().Data[20 + 64], 136);
    EXPECT_EQ(Settings().Data[19 + 64], 3);

    // The switch keeps what it was sent; 5000 comes back as 904.
    for (int r = 0; r < 96; ++r) st.SettingsImage[r] = Settings().Data[r];
    Show();
    EXPECT_EQ(page->defaultVLAN[1]->text(), "300");
    EXPECT_EQ(page->defaultVLAN[4]->text(), "904");
}

// Only bits 0 to 3 of the high register count: 0x35 is shown as 5*256+0x12 = 1298 and sent as
// 0x05.
TEST_F(VLANPage, UnusedBitsOfDefaultVlanHighRegisterAreShownWithoutAndSentAsZero) {
    st.SettingsImage[19 + 32] = 0x35;
    st.SettingsImage[20 + 32] = 0x12;
    Show();
    EXPECT_EQ(page->defaultVLAN[2]->text(), QString::number(5 * 256 + 0x12));
    page->savesend_Click(2);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Settings().Data[19 + 32], 0x05);
    EXPECT_EQ(Settings().Data[20 + 32], 0x12);
}

// The ID register drops bits 12 to 15. The member register keeps bits 6 to 15 as read, while ports
// in bits 0 to 4 and active in 0x20 follow the boxes.
TEST_F(VLANPage, EntryRegistersKeepUnshownMemberBitsAndDropHighIdBits) {
    st.VlanImage[4] = 0xF123;                // entry 3 ID 0x123 with bits 12 to 15 set
    st.VlanImage[5] = 0xFFC0 | 0x20 | 0x05;  // bits 6 to 15, active, ports 1 and 3
    Show();
    EXPECT_EQ(page->VLANID[2]->text(), "291");
    EXPECT_TRUE(page->vlanport[2][0]->isChecked());
    EXPECT_FALSE(page->vlanport[2][1]->isChecked());
    EXPECT_TRUE(page->vlanport[2][2]->isChecked());
    EXPECT_TRUE(page->activate[2]->isChecked());

    page->activate[2]->setChecked(false);  // inactive entries still go out with ID and members
    page->vlanport[2][0]->setChecked(false);
    page->vlanport[2][4]->setChecked(true);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Table().Data[4], 0x123);
    EXPECT_EQ(Table().Data[5], 0xFFC0 | 0x10 | 0x04);
}

// Apart from the high default VLAN registers (cut to 0x0F) and the even ID registers (cut to
// 0x0FFF), every register is sent as read. The low default VLAN registers are limited to a byte
// first so they survive the round trip.
TEST_F(VLANPage, RowsCarryEverythingAsReadApartFromThePageBits) {
    for (int r = 0; r < 96; ++r) st.SettingsImage[r] = (r * 0x1F3 + 7) & 0xFFFF;
    for (int p = 0; p < 5; ++p)
        st.SettingsImage[20 + 16 * p] &= 0xFF;  // a byte, as the switch keeps it
    for (int k = 0; k < 32; ++k) st.VlanImage[k] = (k * 0x2C1 + 3) & 0xFFFF;
    Show();
    page->savesend_Click(2);
    ASSERT_TRUE(Queued());

    EXPECT_EQ(Settings().Mode, 2);
    EXPECT_EQ(Settings().Start, 0);
    EXPECT_EQ(Settings().Count, 96);
    EXPECT_EQ(Table().Mode, 2);
    EXPECT_EQ(Table().Start, 256);
    EXPECT_EQ(Table().Count, 32);
    for (int r = 0; r < 96; ++r) {
        // Offset 3 of each port block, counting blocks from 16: registers 19, 35, 51, 67 and 83.
        const bool highVlan = r >= 16 && (r - 16) % 16 == 3;
        EXPECT_EQ(Settings().Data[r], highVlan ? st.SettingsImage[r] & 0x0F : st.SettingsImage[r])
            << r;
    }
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(Table().Data[k], k % 2 == 0 ? st.VlanImage[k] & 0x0FFF : st.VlanImage[k]) << k;
}

// VLAN enable is bit 0x80 of register 5. Port i's block starts at 16+16i: tag insertion is 0x04
// and tag removal 0x02 at offset 0, ingress filtering is 0x40 and discard non-PVID 0x20 at offset
// 2.
TEST_F(VLANPage, PortBoxesMapToTheirBits) {
    Show();
    page->vlanenable->setChecked(true);
    page->taginsertion[0]->setChecked(true);
    page->tagremoval[1]->setChecked(true);
    page->ingressfiltering[2]->setChecked(true);
    page->discardnonPVID[3]->setChecked(true);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Settings().Data[5], 0x80);
    EXPECT_EQ(Settings().Data[16], 0x04);
    EXPECT_EQ(Settings().Data[32], 0x02);
    EXPECT_EQ(Settings().Data[50], 0x40);
    EXPECT_EQ(Settings().Data[66], 0x20);

    // The sent settings become the image, and Show() must retick the boxes cleared just before.
    for (int r = 0; r < 96; ++r) st.SettingsImage[r] = Settings().Data[r];
    page->vlanenable->setChecked(false);
    page->taginsertion[0]->setChecked(false);
    Show();
    EXPECT_TRUE(page->vlanenable->isChecked());
    EXPECT_TRUE(page->taginsertion[0]->isChecked());
    EXPECT_TRUE(page->tagremoval[1]->isChecked());
    EXPECT_TRUE(page->ingressfiltering[2]->isChecked());
    EXPECT_TRUE(page->discardnonPVID[3]->isChecked());
    EXPECT_FALSE(page->discardnonPVID[2]->isChecked());
}

// A partly checked port box is sent as unticked: 0x1F loses port 4's bit 0x08 and becomes 0x17.
TEST_F(VLANPage, GreyedBoxCountsAsUnticked) {
    st.VlanImage[1] = 0x1F;
    Show();
    page->vlanport[0][3]->setTristate(true);
    page->vlanport[0][3]->setCheckState(Qt::PartiallyChecked);
    page->savesend_Click(1);
    ASSERT_TRUE(Queued());
    EXPECT_EQ(Table().Data[1], 0x17);
}

TEST_F(VLANPage, NoCountdownLeavesEditsAlone) {
    st.VlanImage[0] = 10;
    Show();
    page->VLANID[0]->setText("77");
    page->vlanport[0][0]->setChecked(true);
    st.RefreshCountdown = 0;
    page->Refresh();
    EXPECT_EQ(page->VLANID[0]->text(), "77");
    EXPECT_TRUE(page->vlanport[0][0]->isChecked());
    EXPECT_EQ(st.RefreshCountdown, 0);

    // With a countdown left, Refresh() reloads the boxes from the image and lowers the countdown
    // by one.
    st.RefreshCountdown = 3;
    page->Refresh();
    EXPECT_EQ(page->VLANID[0]->text(), "10");
    EXPECT_EQ(st.RefreshCountdown, 2);
}

// The cases cover empty text, letters, negatives, values past the 32-bit unsigned range
// (4294967295 alone is accepted), exponents, inner spaces and hex prefixes.
TEST_F(VLANPage, UnusableNumberRefusesTheWholeRequest) {
    struct Case {
        bool defaultBox;
        const char* text;
    } cases[] = {{false, ""},    {false, "abc"},        {false, "-1"},   {false, "4294967296"},
                 {false, "1e3"}, {false, "12 34"},      {false, "0x10"}, {true, ""},
                 {true, "-5"},   {true, "99999999999"}, {true, "7a"}};
    for (const Case& c : cases) {
        Show();
        dialogs.boxes.clear();
        // The table row's count is zeroed first so the check below can show the second row was
        // never filled.
        st.RequestTable[1].Count = 0;
        // A later bad box gives no second message.
        if (c.defaultBox) {
            page->defaultVLAN[1]->setText(c.text);
            page->defaultVLAN[3]->setText("also bad");
        } else {
            page->VLANID[2]->setText(c.text);
            page->VLANID[9]->setText("also bad");
        }
        page->savesend_Click(1);

        EXPECT_EQ(st.RequestIndex, 3) << c.text;
        EXPECT_EQ(st.RequestCount, 0) << c.text;
        EXPECT_EQ(st.RequestedStep, kNoRequestedStep) << c.text;
        EXPECT_EQ(st.RequestTable[1].Count, 0) << c.text;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.text;
        const auto& box = dialogs.boxes[0];
        EXPECT_EQ(box.title, "ILLEGAL VALUE ENTERED");
        EXPECT_EQ(box.icon, Icon::Critical);
        EXPECT_EQ(box.buttons, Buttons::Ok);
        const std::string quoted = std::string("\"") + c.text + "\"";
        EXPECT_NE(box.text.find(quoted), std::string::npos) << box.text;
        // Messages count from one: defaultVLAN[1] is "Port 2" and VLANID[2] is "VLAN entry 3".
        const char* named = c.defaultBox ? "Port 2: default VLAN ID" : "VLAN entry 3: VLAN ID";
        EXPECT_NE(box.text.find(named), std::string::npos) << box.text;
    }
}

// VLAN ID names count from one, while port and default VLAN suffixes count from zero. Entry k's
// port boxes sit in Frame[k+2], and savesend indices 1 and 2 are Send and Save.
TEST_F(VLANPage, ControlsCarryTheirNames) {
    EXPECT_EQ(page->VLANID[0]->objectName(), "VLANID1");
    EXPECT_EQ(page->VLANID[15]->objectName(), "VLANID16");
    EXPECT_EQ(page->vlanport[15][4]->objectName(), "vlan16port_4");
    EXPECT_EQ(page->Frame[2]->objectName(), "Frame2");
    EXPECT_EQ(page->Frame[17]->objectName(), "Frame17");
    EXPECT_EQ(page->vlanport[15][4]->parentWidget(), page->Frame[17]);
    EXPECT_EQ(page->savesend[1]->text(), "Send to Switch");
    EXPECT_EQ(page->savesend[2]->text(), "Save to Switch");
    EXPECT_EQ(page->defaultVLAN[4]->objectName(), "defaultVLAN_4");
}

}  // namespace
}  // namespace sw
