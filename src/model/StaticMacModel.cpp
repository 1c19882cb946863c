/*
 * Converts the Static MAC table between the switch's registers, the page's eight entries and a
 * list of named settings. DecodeStaticMac reads each four-register entry from StaticMacImage.
 * EncodeStaticMac rebuilds the whole row 160..191 from the fields alone and never reads an image.
 * Describe names each entry's five settings. Decode and encode share the two tables below, which
 * pair each address register with the two address bytes it holds, so the two directions stay
 * inverse.
 */
#include "model/StaticMacModel.h"

#include "state/Bits.h"
#include "state/RegisterMap.h"

namespace sw::model {

namespace {
// Address bytes (high, low) held by each of the entry's three address registers.
constexpr int kWordBytes[3][2] = {{4, 5}, {2, 3}, {0, 1}};
// Register offsets inside an entry, index for index with kWordBytes: word 0 holds bytes 4 and 5,
// word 2 holds bytes 0 and 1.
constexpr int kWordRegisters[3] = {reg::kMacWord45, reg::kMacWord23, reg::kMacWord01};
}  // namespace

StaticMacSettings DecodeStaticMac(const SwitchState& image) {
    StaticMacSettings s;
    for (int e = 0; e < kStaticMacEntries; ++e) {
        StaticMacEntry& entry = s.entries[e];
        const int b = reg::kStaticMacEntrySize * e;
        for (int w = 0; w < 3; ++w) {
            const int32_t word = image.StaticMacImage[b + kWordRegisters[w]];
            // The high byte of the word goes to the first byte of the pair, e.g. word 0x1A2B at
            // kMacWord45 gives address[4] = 0x1A and address[5] = 0x2B.
            entry.address[kWordBytes[w][0]] = static_cast<uint8_t>((word / 256) & 0xFF);
            entry.address[kWordBytes[w][1]] = static_cast<uint8_t>(word & 0xFF);
        }
        const int32_t flags = image.StaticMacImage[b + reg::kStaticMacFlags];
        for (int i = 0; i < reg::kPorts; ++i) entry.forward[i] = TestBit(flags, i);
        entry.active = TestBit(flags, reg::kStaticMacActiveBit);
        entry.overrideSpanningTree = TestBit(flags, reg::kStaticMacOverrideBit);
        // The register holds a table entry 0..15 while the model counts 1..16, with 0 meaning the
        // use-VLAN bit is clear; e.g. bit 7 set with 3 in bits 8..11 decodes as vlan 4.
        entry.vlan = TestBit(flags, reg::kStaticMacUseVlanBit)
                         ? ((flags >> reg::kStaticMacVlanShift) & reg::kStaticMacVlanMask) + 1
                         : 0;
    }
    return s;
}

RequestRow EncodeStaticMac(const StaticMacSettings& s, int16_t mode) {
    RequestRow row;
    for (int e = 0; e < kStaticMacEntries; ++e) {
        const StaticMacEntry& entry = s.entries[e];
        const int b = reg::kStaticMacEntrySize * e;
        for (int w = 0; w < 3; ++w) {
            row.Data[b + kWordRegisters[w]] =
                entry.address[kWordBytes[w][0]] * 256 + entry.address[kWordBytes[w][1]];
        }
        // Flags start from 0, so only these fields decide the register.
        int32_t flags = 0;
        for (int i = 0; i < reg::kPorts; ++i) flags = PutBit(flags, i, entry.forward[i]);
        flags = PutBit(flags, reg::kStaticMacActiveBit, entry.active);
        flags = PutBit(flags, reg::kStaticMacOverrideBit, entry.overrideSpanningTree);
        // Relies on vlan being 0 to 16: vlan 4 sets the use-VLAN bit and puts 3 in the field, and
        // vlan 0 leaves both clear.
        if (entry.vlan > 0)
            flags = SetBit(flags, reg::kStaticMacUseVlanBit) |
                    ((entry.vlan - 1) << reg::kStaticMacVlanShift);
        row.Data[b + reg::kStaticMacFlags] = flags;
    }
    row.Mode = mode;
    row.Start = reg::kStaticMacStart;
    row.Count = reg::kStaticMacCount;
    return row;
}

Fields Describe(const StaticMacSettings& s) {
    Fields out;
    for (int e = 0; e < kStaticMacEntries; ++e) {
        const StaticMacEntry& entry = s.entries[e];
        // The names say "entry"; SettingsDiff renames them "Static MAC n ..." and groups them
        // under that entry.
        const std::string n = "Static MAC entry " + std::to_string(e + 1) + " ";
        out.push_back({n + "address", MacText(entry.address)});
        out.push_back({n + "forward ports", PortList(entry.forward)});
        out.push_back({n + "VLAN", std::to_string(entry.vlan)});
        out.push_back({n + "active", OnOff(entry.active)});
        out.push_back({n + "override spanning tree", OnOff(entry.overrideSpanningTree)});
    }
    return out;
}

// Bytes are written in order 0..5, two hex digits each, with colons between them.
std::string MacText(const std::array<uint8_t, 6>& address) {
    std::string out;
    for (size_t i = 0; i < address.size(); ++i) {
        if (i > 0) out += ":";
        out += HexByte(address[i]);
    }
    return out;
}

std::string NoVlanRefusal(int entry) {
    return "Static MAC entry " + std::to_string(entry) +
           ": no VLAN is selected (select VLAN 0 for MAC only look up).";
}

}  // namespace sw::model
