// The Mirroring, Static MAC, Dynamic MAC and MIB counter models, and rows applied to an image.
#include <gtest/gtest.h>

#include <memory>

#include "model/DynamicMacModel.h"
#include "model/Image.h"
#include "model/MibModel.h"
#include "model/MirroringModel.h"
#include "model/StaticMacModel.h"
#include "model/VlanModel.h"

namespace sw::model {
namespace {

// Gives each test a fresh SwitchState whose register images start at zero.
std::unique_ptr<SwitchState> Image() { return std::make_unique<SwitchState>(); }

// Per-port control 1 sits at 17 + 16·p. Bit 7 marks the mirror port, bit 6 RX mirrored and bit 5
// TX mirrored. Register 5 holds match both in bit 0 next to the VLAN bit 7. Register 3 holds bad
// frames in bit 7.
TEST(MirroringModel, DecodesAndEncodes) {
    auto st = Image();
    auto& r = st->SettingsImage;
    r[3] = 0x0080;   // bad frames
    r[5] = 0x0081;   // match both (bit 7 is the VLAN switch)
    r[17] = 0x0080;  // port 1 mirror port
    r[33] = 0x0060;  // port 2 TX and RX mirrored
    r[81] = 0x0123;  // port 5: bit 5 TX mirrored; bits 0, 1, 8 not mirroring
    const MirroringSettings s = DecodeMirroring(*st);
    EXPECT_TRUE(s.badFrames);
    EXPECT_TRUE(s.matchBoth);
    EXPECT_EQ(s.ports[0], (MirrorPort{true, false, false}));
    EXPECT_EQ(s.ports[1], (MirrorPort{false, true, true}));
    EXPECT_EQ(s.ports[4], (MirrorPort{false, true, false}));
    EXPECT_EQ(Describe(s), (Fields{{"Mirror port", "1"},
                                   {"TX mirrored ports", "2, 5"},
                                   {"RX mirrored ports", "2"},
                                   {"Match both source and destination ports", "ON"},
                                   {"Including bad frames", "ON"}}));

    MirroringSettings changed = s;
    changed.badFrames = false;
    changed.matchBoth = false;
    changed.ports[0] = {false, false, true};
    changed.ports[4] = {true, false, true};
    // Encoding keeps the bits mirroring does not own. Port 5 starts at 0x0123, bit 5 is cleared
    // and bits 6 and 7 are set, giving 0x01C3. Register 5 keeps its VLAN bit 7 as 0x0080.
    const RequestRow row = EncodeMirroring(changed, *st, kModeSend);
    EXPECT_EQ(row.Mode, 1);
    EXPECT_EQ(row.Start, 0);
    EXPECT_EQ(row.Count, 96);
    EXPECT_EQ(row.Data[3], 0x0000);
    EXPECT_EQ(row.Data[5], 0x0080);
    EXPECT_EQ(row.Data[17], 0x0040);
    EXPECT_EQ(row.Data[33], 0x0060);
    EXPECT_EQ(row.Data[81], 0x01C3);
}

// Each entry takes 4 registers. The first three hold the address two bytes at a time, last bytes
// first. The fourth holds ports in bits 0..4, active in bit 5 and override in bit 6. Bit 7 marks a
// VLAN, whose stored entry number in bits 8..11 is shown plus one: 0x03E3 decodes to VLAN 4.
TEST(StaticMacModel, DecodesAndEncodesEntries) {
    auto st = Image();
    auto& m = st->StaticMacImage;
    m[0] = 0x4D5E;
    m[1] = 0x2B3C;
    m[2] = 0x001A;
    m[3] = 0x0A65;  // ports 1 and 3, active, override; bit 7 clear: bits 8..11 mean nothing
    m[4 * 7 + 2] = 0xFFFF;
    m[4 * 7 + 3] = 0x03E3;  // ports 1, 2, active, override, VLAN entry 3 + 1 = 4
    const StaticMacSettings s = DecodeStaticMac(*st);
    EXPECT_EQ(s.entries[0], (StaticMacEntry{{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                                            {true, false, true, false, false},
                                            0,
                                            true,
                                            true}));
    EXPECT_EQ(s.entries[7],
              (StaticMacEntry{
                  {0xFF, 0xFF, 0, 0, 0, 0}, {true, true, false, false, false}, 4, true, true}));
    const Fields f = Describe(s);
    EXPECT_EQ(f[0], (Field{"Static MAC entry 1 address", "00:1A:2B:3C:4D:5E"}));
    EXPECT_EQ(f[1], (Field{"Static MAC entry 1 forward ports", "1, 3"}));
    EXPECT_EQ(f[2], (Field{"Static MAC entry 1 VLAN", "0"}));
    EXPECT_EQ(f[37], (Field{"Static MAC entry 8 VLAN", "4"}));

    StaticMacSettings changed = s;
    // Entry 2 needs VLAN 16, which is stored as 15 in bits 8..11 with bit 7 set. Port 5 is bit 4.
    // With active and override clear, the control word is 0x0F90.
    changed.entries[1] = {
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {false, false, false, false, true}, 16, false, false};
    // Only the 8 entries are written, at registers 160..191, without reading the image.
    const RequestRow row = EncodeStaticMac(changed, kModeSave);
    EXPECT_EQ(row.Mode, 2);
    EXPECT_EQ(row.Start, 160);
    EXPECT_EQ(row.Count, 32);
    EXPECT_EQ(row.Data[3], 0x0065);  // the meaningless VLAN bits are not sent back
    EXPECT_EQ(row.Data[4], 0x0506);
    EXPECT_EQ(row.Data[5], 0x0304);
    EXPECT_EQ(row.Data[6], 0x0102);
    EXPECT_EQ(row.Data[7], 0x0F90);
    EXPECT_EQ(row.Data[31], 0x03E3);
    EXPECT_EQ(NoVlanRefusal(3),
              "Static MAC entry 3: no VLAN is selected (select VLAN 0 for MAC only look up).");
}

// Only the first DynamicMacCount entries are considered, and entries whose port index is outside
// 0..4 are skipped. A negative count lists nothing. The FID is printed as two digits. Lists longer
// than 1025 addresses count as cut short.
TEST(DynamicMacModel, ListsTheCountedEntriesOfPortsOneToFive) {
    auto st = Image();
    st->DynamicMacCount = 3;
    st->DynamicMacList[0] = {0, 5, "00:1A:2B:3C:4D:5E"};
    st->DynamicMacList[1] = {7, 1, "11:11:11:11:11:11"};  // no such port: left out
    st->DynamicMacList[2] = {4, 55, "AA:BB:CC:DD:EE:FF"};
    st->DynamicMacList[3] = {1, 2, "22:22:22:22:22:22"};  // beyond the count
    const auto listed = LearnedAddresses(*st);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(LearnedAddressText(listed[0]), "(FID 05) 00:1A:2B:3C:4D:5E");
    EXPECT_EQ(listed[1], (LearnedAddress{4, 55, "AA:BB:CC:DD:EE:FF"}));
    EXPECT_EQ(LearnedAddressText(listed[1]), "(FID 55) AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(AddressCountText(0), "NONE");
    EXPECT_EQ(AddressCountText(1200), "1200");
    EXPECT_FALSE(ListCutShort(1025));
    EXPECT_TRUE(ListCutShort(1026));
    EXPECT_EQ(CutShortText(1200), "Showing the first 1025 of 1200 addresses");
    st->DynamicMacCount = -4;
    EXPECT_TRUE(LearnedAddresses(*st).empty());
}

// A counter is printed as its High part and its Low part, each as 8 decimal digits, so High 1 and
// Low 23 give 0000000100000023. Rows 32 and 33 come from MibTotals, at the port index and at 5
// plus the port index.
TEST(MibModel, RowsNamesAndSixteenDigits) {
    auto st = Image();
    st->MibCounters[2].High[31] = 1;
    st->MibCounters[2].Low[31] = 23;
    st->MibTotals[4] = {0, 7};  // port 5 received drops
    st->MibTotals[9] = {2, 0};  // port 5 transmitted drops
    EXPECT_EQ(MibRowName(0), "RxLoPriorityByte");
    EXPECT_EQ(MibRowName(31), "TxMultipleCollision");
    EXPECT_EQ(MibRowName(32), "RxDroppedPackets");
    EXPECT_EQ(MibRowName(33), "TxDroppedPackets");
    EXPECT_EQ(MibCountText(MibValue(*st, 2, 31)), "0000000100000023");
    EXPECT_EQ(MibCountText(MibValue(*st, 4, 32)), "0000000000000007");
    EXPECT_EQ(MibCountText(MibValue(*st, 4, 33)), "0000000200000000");
    EXPECT_EQ(MibCountText({99999999, 99999999}), "9999999999999999");
}

// VLAN entry 3 occupies VlanImage[4] and [5]. Ports 2 and 3 set bits 1 and 2, and active sets bit
// 5, giving 0x0026. The name codes 0 and 300 do not appear as characters. The expected "AB C"
// keeps a space where the 0 stood and drops the leading and trailing spaces.
TEST(ModelImage, RowsAppliedToAnImageDecodeAsTheyWereEncoded) {
    auto st = Image();
    VlanSettings vlan{};
    vlan.enabled = true;
    vlan.entries[2] = {42, {false, true, true, false, false}, true};
    vlan.ports[3].defaultVlan = 42;
    RequestRow name;
    name.Start = 110;
    name.Count = 18;
    const int32_t codes[18] = {32, 'A', 'B', 0,  'C', 300, 32, 32, 32,
                               32, 32,  32,  32, 32,  32,  32, 32, 32};
    for (int k = 0; k < 18; ++k) name.Data[k] = codes[k];
    std::vector<RequestRow> rows = EncodeVlan(vlan, *st, kModeSend);
    rows.push_back(name);
    ApplyRows(*st, rows);
    EXPECT_EQ(DecodeVlan(*st), vlan);
    EXPECT_EQ(st->VlanImage[4], 42);
    EXPECT_EQ(st->VlanImage[5], 0x0026);
    EXPECT_EQ(st->UnitName, "AB C");
}

// Fields are paired by name. A field found only in the second list shows an empty old value.
TEST(ModelFields, ComparePortListsAndDifferences) {
    EXPECT_EQ(PortList({false, false, false, false, false}), "NONE");
    EXPECT_EQ(PortList({true, false, false, false, true}), "1, 5");
    const Fields a{{"A", "1"}, {"B", "2"}};
    const Fields b{{"A", "1"}, {"B", "3"}, {"C", "4"}};
    EXPECT_EQ(Compare(a, b), (std::vector<Difference>{{"B", "2", "3"}, {"C", "", "4"}}));
    EXPECT_TRUE(Compare(a, a).empty());
}

}  // namespace
}  // namespace sw::model
