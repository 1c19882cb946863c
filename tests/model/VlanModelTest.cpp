// The 802.1Q VLAN settings model: literal registers in, literal fields out, and back.
#include <gtest/gtest.h>

#include <memory>

#include "model/Input.h"
#include "model/VlanModel.h"

namespace sw::model {
namespace {

TEST(VlanModel, DecodesTableSwitchAndPorts) {
    auto st = std::make_unique<SwitchState>();
    st->VlanImage[0] = 0x1064;   // entry 1: ID 100, bit 12 is not part of it
    st->VlanImage[1] = 0x0053;   // ports 1, 2, 5; bit 6 is not a port; not active
    st->VlanImage[30] = 0x0FFF;  // entry 16: ID 4095
    st->VlanImage[31] = 0x0020;  // active, no ports
    st->SettingsImage[5] = 0x0080;
    st->SettingsImage[32] = 0x0006;  // port 2: tag insertion and removal
    st->SettingsImage[34] = 0x0060;  // port 2: ingress filtering, discard non-PVID
    st->SettingsImage[35] = 0x0035;  // port 2: default VLAN bits 8..11 = 5 (bits 4..7 not)
    st->SettingsImage[36] = 0x0012;

    const VlanSettings s = DecodeVlan(*st);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.entries[0], (VlanEntry{100, {true, true, false, false, true}, false}));
    EXPECT_EQ(s.entries[15], (VlanEntry{4095, {}, true}));
    EXPECT_EQ(s.ports[1], (VlanPortSettings{0x512, true, true, true, true}));
    EXPECT_EQ(s.ports[0], VlanPortSettings{});

    const Fields f = Describe(s);
    EXPECT_EQ(f[0], (Field{"802.1Q VLAN", "ON"}));
    EXPECT_EQ(f[1], (Field{"VLAN entry 1 ID", "100"}));
    EXPECT_EQ(f[2], (Field{"VLAN entry 1 members", "1, 2, 5"}));
    EXPECT_EQ(f[3], (Field{"VLAN entry 1 active", "OFF"}));
    EXPECT_EQ(f[5], (Field{"VLAN entry 2 members", "NONE"}));
    EXPECT_EQ(f[49 + 5], (Field{"Port 2 default VLAN ID", "1298"}));
}

TEST(VlanModel, EncodesTwoRowsOverTheImage) {
    auto st = std::make_unique<SwitchState>();
    st->VlanImage[1] = 0xFFC0;  // entry 1: bits 6..15 go back as read
    st->VlanImage[4] = 0xF123;  // entry 3 ID: bits 12..15 go out as 0
    st->SettingsImage[5] = 0x0081;
    st->SettingsImage[83] = 0x00F0;  // port 5 default VLAN high register: written whole
    st->SettingsImage[95] = 0x5555;

    VlanSettings s = DecodeVlan(*st);
    s.enabled = false;
    s.entries[0] = {4097, {true, false, true, false, false}, true};
    s.ports[4].defaultVlan = 5000;
    s.ports[4].tagInsertion = true;
    const std::vector<RequestRow> rows = EncodeVlan(s, *st, kModeSend);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Mode, 1);
    EXPECT_EQ(rows[0].Start, 0);
    EXPECT_EQ(rows[0].Count, 96);
    EXPECT_EQ(rows[1].Mode, 1);
    EXPECT_EQ(rows[1].Start, 256);
    EXPECT_EQ(rows[1].Count, 32);

    EXPECT_EQ(rows[1].Data[0], 1);
    EXPECT_EQ(rows[1].Data[1], 0xFFE5);
    EXPECT_EQ(rows[1].Data[4], 0x0123);
    EXPECT_EQ(rows[0].Data[5], 0x0001);
    EXPECT_EQ(rows[0].Data[80], 0x0004);
    EXPECT_EQ(rows[0].Data[83], 3);
    EXPECT_EQ(rows[0].Data[84], 136);
    EXPECT_EQ(rows[0].Data[95], 0x5555);
}

TEST(VlanModel, TypedIdsAndTheirRefusals) {
    const struct {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {{"4096", true, 4096},
                 {"2.5", true, 2},
                 {"3.5", true, 4},
                 {" 12 ", true, 12},
                 {"4294967295", true, 4294967295},
                 {"-0", true, 0},
                 {"4294967296", false, 0},
                 {"-1", false, 0},
                 {"", false, 0},
                 {"1e3", false, 0},
                 {"12a", false, 0}};
    for (const auto& c : cases) {
        int64_t v = -7;
        EXPECT_EQ(ParseUnsigned32(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(VlanIdRefusal(3, "x1"),
              "VLAN entry 3: VLAN ID \"x1\" is not a whole number from 0 to 4294967295.");
    EXPECT_EQ(DefaultVlanRefusal(2, ""),
              "Port 2: default VLAN ID \"\" is not a whole number from 0 to 4294967295.");
    EXPECT_STREQ(kIllegalValueTitle, "ILLEGAL VALUE ENTERED");
}

}  // namespace
}  // namespace sw::model
