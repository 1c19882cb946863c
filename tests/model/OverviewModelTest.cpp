// The Overview's settings model: literal registers in, literal fields out, and back.
#include <gtest/gtest.h>

#include <memory>

#include "model/OverviewModel.h"

namespace sw::model {
namespace {

// Each test starts from a new SwitchState whose registers are all zero, as the decode checks
// expect for registers they never set: port 1 reads back as on with AUTO speed and every other
// option off.
std::unique_ptr<SwitchState> Image() { return std::make_unique<SwitchState>(); }

// Each port owns 16 registers starting at 16. Port 3 therefore uses 48 for control 0 (bit 7 is
// broadcast storm protection), 50 for control 2 (bit 3 is back pressure, bit 0 is learning
// disabled), 60 for the speed register and 61 for the on/off register. The value 0x88 in register
// 61 reads as off.
TEST(OverviewModel, DecodesGeneralAndPortSettings) {
    auto st = Image();
    auto& r = st->SettingsImage;
    r[2] = 0x0001;   // link change aging
    r[3] = 0x0085;   // aging, aggressive back off, (bit 7 belongs to mirroring)
    r[48] = 0x0080;  // port 3: broadcast storm protection
    r[50] = 0x0009;  // port 3: back pressure, learning disabled
    r[60] = 0x00BF;  // port 3: forced 10 Mbps full
    r[61] = 0x0088;  // port 3: off
    const GeneralSettings s = DecodeGeneral(*st);
    EXPECT_TRUE(s.aging);
    EXPECT_TRUE(s.linkChangeAging);
    EXPECT_FALSE(s.fastAging);
    EXPECT_TRUE(s.aggressiveBackOff);
    EXPECT_EQ(s.ports[2], (PortSettings{false, SpeedDuplex::Full10, true, true, true}));
    EXPECT_EQ(s.ports[0], (PortSettings{true, SpeedDuplex::Auto, false, false, false}));
}

// The speed register only forces a mode when bit 7 is set. Then bit 6 selects 100 Mbps and bit 5
// selects full duplex, so 0x80 is 10 Mbps half. With bit 7 clear, the value reads as AUTO whatever
// the lower bits hold, as 0x005F and 0x0060 show.
TEST(OverviewModel, SpeedRegisterToMode) {
    const struct {
        int32_t control12;
        SpeedDuplex mode;
    } cases[] = {{0x005F, SpeedDuplex::Auto},    {0x001F, SpeedDuplex::Auto},
                 {0x00FF, SpeedDuplex::Full100}, {0x00DF, SpeedDuplex::Half100},
                 {0x00BF, SpeedDuplex::Full10},  {0x009F, SpeedDuplex::Half10},
                 {0x0080, SpeedDuplex::Half10},  {0x0060, SpeedDuplex::Auto}};
    for (const auto& c : cases) {
        auto st = Image();
        st->SettingsImage[44] = c.control12;  // port 2
        EXPECT_EQ(DecodeGeneral(*st).ports[1].speed, c.mode) << std::hex << c.control12;
    }
}

// EncodeGeneral writes the whole span of registers 0..95 from the image. It changes only the bits
// it owns. In register 3, bit 0 is aggressive back off, bit 1 is fast aging and bit 2 is aging.
// Bit 0 of register 2 is link change aging. With aging off, both sub-options go out cleared:
// 0x0101 becomes 0x0100 and 0x0086 becomes 0x0081.
TEST(OverviewModel, EncodesOverTheImage) {
    auto st = Image();
    auto& r = st->SettingsImage;
    r[2] = 0x0101;
    r[3] = 0x0086;
    r[28] = 0x1234;  // port 1 speed register
    r[44] = 0x1234;  // port 2 speed register
    r[80] = 0x0003;  // port 5 control 0
    r[82] = 0x0008;  // port 5 control 2: back pressure
    r[95] = 0x4321;
    r[96] = 0x7777;  // outside the row

    GeneralSettings s = DecodeGeneral(*st);
    s.aging = false;  // link change and fast aging go out cleared
    s.linkChangeAging = true;
    s.fastAging = true;
    s.aggressiveBackOff = true;
    s.ports[0].speed = SpeedDuplex::Full10;
    s.ports[1].speed.reset();  // kept as read
    s.ports[3].speed = SpeedDuplex::Half100;
    s.ports[4].broadcastStorm = true;
    s.ports[4].backPressure = false;
    s.ports[4].learningDisabled = true;
    s.ports[4].on = false;  // not part of this write

    // The speed register is written whole rather than merged: 0x1234 becomes 0x00BF for port 1. A
    // reset speed leaves port 2's register as read. Port 5 control 0 gains bit 7 (0x0003 becomes
    // 0x0083). Control 2 loses back pressure and gains learning disabled (0x0008 becomes 0x0001).
    // Register 93, the on/off register, stays 0, and register 96 lies outside the row.
    const RequestRow row = EncodeGeneral(s, *st, kModeSave);
    EXPECT_EQ(row.Mode, 2);
    EXPECT_EQ(row.Start, 0);
    EXPECT_EQ(row.Count, 96);
    EXPECT_EQ(row.Data[2], 0x0100);
    EXPECT_EQ(row.Data[3], 0x0081);
    EXPECT_EQ(row.Data[28], 0x00BF);
    EXPECT_EQ(row.Data[44], 0x1234);
    EXPECT_EQ(row.Data[76], 0x00DF);
    EXPECT_EQ(row.Data[80], 0x0083);
    EXPECT_EQ(row.Data[82], 0x0001);
    EXPECT_EQ(row.Data[93], 0x0000);
    EXPECT_EQ(row.Data[95], 0x4321);
    EXPECT_EQ(row.Data[96], 0);

    s.aging = true;
    // When aging is turned back on, the saved link change and fast aging choices come through, and
    // register 3 becomes 0x0087.
    const RequestRow aging = EncodeGeneral(s, *st, kModeSend);
    EXPECT_EQ(aging.Mode, 1);
    EXPECT_EQ(aging.Data[2], 0x0101);
    EXPECT_EQ(aging.Data[3], 0x0087);
}

TEST(OverviewModel, UnitNameAndCommands) {
    // The name fills registers 110..127 with one character code each, padded with spaces (32).
    // Names longer than 18 characters are cut after the 18th character. The byte 0xE9 comes
    // through as 233, not as a negative value. Valid codes run from 32 to 255.
    const RequestRow name = EncodeUnitName("SW-1");
    EXPECT_EQ(name.Mode, 2);
    EXPECT_EQ(name.Start, 110);
    EXPECT_EQ(name.Count, 18);
    const int32_t expected[18] = {83, 87, 45, 49, 32, 32, 32, 32, 32,
                                  32, 32, 32, 32, 32, 32, 32, 32, 32};
    for (int k = 0; k < 18; ++k) EXPECT_EQ(name.Data[k], expected[k]) << k;
    EXPECT_EQ(EncodeUnitName("ABCDEFGHIJKLMNOPQRSTU").Data[17], 'R');
    EXPECT_EQ(EncodeUnitName("\xE9").Data[0], 0xE9);
    EXPECT_TRUE(IsUnitNameCode(32));
    EXPECT_TRUE(IsUnitNameCode(255));
    EXPECT_FALSE(IsUnitNameCode(31));
    EXPECT_FALSE(IsUnitNameCode(256));

    const RequestRow start = EncodeStartCommand();
    EXPECT_EQ(start.Mode, 1);
    EXPECT_EQ(start.Start, 1);
    EXPECT_EQ(start.Count, 1);
    EXPECT_EQ(start.Data[0], 1);

    const struct {
        int port;
        bool on;
        int32_t start;
        int32_t value;
    } ports[] = {{0, true, 29, 0}, {0, false, 29, 136}, {4, false, 93, 136}, {2, true, 61, 0}};
    for (const auto& c : ports) {
        // The on/off register of port p is 29 + 16·p. For example, port 5 (index 4) gives 93. The
        // value 0 turns the port on and 136 turns it off.
        const RequestRow row = EncodePortCommand(c.port, c.on);
        EXPECT_EQ(row.Mode, 1);
        EXPECT_EQ(row.Start, c.start);
        EXPECT_EQ(row.Count, 1);
        EXPECT_EQ(row.Data[0], c.value);
    }
}

// An off setting (0x08 in control 13) wins over link-up. Without status bit 5 the port shows N/C.
// A forced speed in control 12 decides the text, so 0xA0 shows 10Mbps FULL even though the status
// reports 100 full. Otherwise, status bits 3, 2 and 1 give 100 full, 100 half and 10 full, and
// none of them gives 10 half.
TEST(OverviewModel, PortLinkFromItsThreeRegisters) {
    const struct {
        int32_t control12, control13, status0;
        const char* text;
        int16_t speedClass;
    } cases[] = {
        {0x0000, 0x0008, 0x0028, "OFF", 0},          {0x0000, 0x0000, 0x0008, "N/C", 0},
        {0x00C0, 0x0000, 0x0020, "100Mbps HALF", 2}, {0x00A0, 0x0000, 0x0028, "10Mbps FULL", 1},
        {0x0000, 0x0000, 0x0028, "100Mbps FULL", 2}, {0x0000, 0x0000, 0x0024, "100Mbps HALF", 2},
        {0x0000, 0x0000, 0x0022, "10Mbps FULL", 1},  {0x0000, 0x0000, 0x0020, "10Mbps HALF", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodePortLink(c.control12, c.control13, c.status0),
                  (PortLink{c.text, c.speedClass}))
            << c.text;
    }
}

TEST(OverviewModel, StatusAndIdentity) {
    auto st = Image();
    auto& r = st->SettingsImage;
    r[0] = 0x0123;
    r[1] = 0x0005;
    r[128] = 0x0105;
    r[129] = 0x0005;
    r[30] = 0x0028;  // port 1 link 100 full
    // Register 30 is port 1's status register (16 + 14). The version text prints the high byte of
    // register 128 as hex and the low byte as two hex digits, so 0x0105 gives v1.05.
    const OverviewStatus s = DecodeStatus(*st);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.checksumGood, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(s.links[0], (PortLink{"100Mbps FULL", 2}));
    EXPECT_EQ(s.links[1], (PortLink{"N/C", 0}));
    EXPECT_EQ(s.managementVersion, "v1.05");
    EXPECT_EQ(s.controllerSoftware, "123MA Revision 2");

    EXPECT_EQ(ManagementVersionText(0x0A0F), "vA.0F");
    EXPECT_EQ(ManagementVersionText(0x0000), "v0.00");
    EXPECT_EQ(ControllerSoftwareText(0xBEEF, 0x0010), "BEEF?? Revision 0");
    EXPECT_EQ(ControllerSoftwareText(0, 0x000F), "0MA Revision 7");
}

TEST(OverviewModel, DescribedInWords) {
    auto st = Image();
    st->SettingsImage[60] = 0x00BF;  // port 3 10 Mbps full
    st->SettingsImage[61] = 0x0088;  // port 3 off
    // Describe returns 4 general fields, then 5 per port. Index 14 = 4 + 2·5 is port 3's on/off
    // field, 16 is its speed and 18 is its learning field. The learning field shows ON while
    // learningDisabled is false.
    const Fields fields = Describe(DecodeGeneral(*st));
    ASSERT_EQ(fields.size(), 4u + 5u * 5u);
    EXPECT_EQ(fields[0], (Field{"Aging", "OFF"}));
    EXPECT_EQ(fields[14], (Field{"Port 3 on/off", "OFF"}));
    EXPECT_EQ(fields[16], (Field{"Port 3 speed/duplex", "10Mbps FULL"}));
    EXPECT_EQ(fields[18], (Field{"Port 3 learning", "ON"}));

    auto other = Image();
    // Compare takes the old fields first and lists only the fields that differ, in field order.
    const auto differences = Compare(Describe(DecodeGeneral(*other)), fields);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(FormatDifference(differences[0]), "Port 3 on/off: ON \u2192 OFF");
    EXPECT_EQ(FormatDifference(differences[1]), "Port 3 speed/duplex: AUTO \u2192 10Mbps FULL");
}

}  // namespace
}  // namespace sw::model
