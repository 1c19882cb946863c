/*
 * Converts the 802.1Q VLAN page between the switch's registers and the settings, and into named
 * fields. DecodeVlan reads the enable bit and each port's VLAN bits from SettingsImage, and the
 * sixteen two-register entries from VlanImage. EncodeVlan starts both rows as copies of the image
 * and changes only the VLAN bits. Other settings in registers 0..95, and the members registers'
 * unused bits, therefore go back as read. Describe lists the switch-wide switch, then the entries,
 * then the ports.
 */
#include "model/VlanModel.h"

#include "state/Bits.h"
#include "state/RegisterMap.h"

namespace sw::model {

VlanSettings DecodeVlan(const SwitchState& image) {
    const auto& r = image.SettingsImage;
    VlanSettings s;
    s.enabled = TestBit(r[reg::kVlanControl], reg::kVlanEnableBit);
    for (int k = 0; k < kVlanEntries; ++k) {
        VlanEntry& e = s.entries[k];
        const int at = reg::kVlanEntrySize * k;
        // Only the ID's low 12 bits are kept, so decoding never shows a value above 4095.
        e.id = static_cast<uint32_t>(image.VlanImage[at + reg::kVlanId] & reg::kVlanIdMask);
        const int32_t members = image.VlanImage[at + reg::kVlanMembers];
        for (int i = 0; i < reg::kPorts; ++i) e.members[i] = TestBit(members, i);
        // The active flag shares the members register with the five port bits.
        e.active = TestBit(members, reg::kVlanActiveBit);
    }
    for (int p = 0; p < reg::kPorts; ++p) {
        VlanPortSettings& port = s.ports[p];
        const int base = reg::PortBase(p);
        const int32_t control0 = r[base + reg::kPortControl0];
        const int32_t control2 = r[base + reg::kPortControl2];
        port.tagInsertion = TestBit(control0, reg::kTagInsertionBit);
        port.tagRemoval = TestBit(control0, reg::kTagRemovalBit);
        port.ingressFiltering = TestBit(control2, reg::kIngressFilteringBit);
        port.discardNonPvid = TestBit(control2, reg::kDiscardNonPvidBit);
        // The high register's low nibble is bits 8..11 and the low register is taken whole; e.g.
        // high 0x01 and low 0x2C give 300.
        port.defaultVlan = static_cast<uint32_t>((r[base + reg::kDefaultVlanHigh] & 0x0F) * 256 +
                                                 r[base + reg::kDefaultVlanLow]);
    }
    return s;
}

std::vector<RequestRow> EncodeVlan(const VlanSettings& s, const SwitchState& image, int16_t mode) {
    RequestRow settings;
    RequestRow table;
    // Both rows begin as the registers as read, so every bit not set below is written back
    // unchanged.
    for (int r = 0; r < reg::kSettingsCount; ++r) settings.Data[r] = image.SettingsImage[r];
    for (int r = 0; r < reg::kVlanCount; ++r) table.Data[r] = image.VlanImage[r];

    for (int k = 0; k < kVlanEntries; ++k) {
        const VlanEntry& e = s.entries[k];
        const int at = reg::kVlanEntrySize * k;
        // A typed ID above 4095 is cut to 12 bits, e.g. 4097 goes out as 1.
        table.Data[at + reg::kVlanId] = static_cast<int32_t>(e.id & reg::kVlanIdMask);
        // Starts from the register as read so that bits 6..15 survive; only the port bits and the
        // active bit are replaced.
        int32_t members = table.Data[at + reg::kVlanMembers];
        for (int i = 0; i < reg::kPorts; ++i) members = PutBit(members, i, e.members[i]);
        table.Data[at + reg::kVlanMembers] = PutBit(members, reg::kVlanActiveBit, e.active);
    }
    // A reference, so the enable bit is changed inside the settings row in place.
    int32_t& control = settings.Data[reg::kVlanControl];
    control = PutBit(control, reg::kVlanEnableBit, s.enabled);
    for (int p = 0; p < reg::kPorts; ++p) {
        const VlanPortSettings& port = s.ports[p];
        const int base = reg::PortBase(p);
        int32_t& control0 = settings.Data[base + reg::kPortControl0];
        int32_t& control2 = settings.Data[base + reg::kPortControl2];
        control0 = PutBit(control0, reg::kTagInsertionBit, port.tagInsertion);
        control0 = PutBit(control0, reg::kTagRemovalBit, port.tagRemoval);
        control2 = PutBit(control2, reg::kIngressFilteringBit, port.ingressFiltering);
        control2 = PutBit(control2, reg::kDiscardNonPvidBit, port.discardNonPvid);
        // defaultVlan 300 goes out as low 44 and high 1; the high register is written whole, so
        // its bits 4..15 become 0.
        settings.Data[base + reg::kDefaultVlanLow] = static_cast<int32_t>(port.defaultVlan & 0xFF);
        settings.Data[base + reg::kDefaultVlanHigh] =
            static_cast<int32_t>((port.defaultVlan / 256) & 0x0F);
    }

    // The settings row comes first and the table second in the returned pair.
    settings.Mode = mode;
    settings.Start = reg::kSettingsStart;
    settings.Count = reg::kSettingsCount;
    table.Mode = mode;
    table.Start = reg::kVlanStart;
    table.Count = reg::kVlanCount;
    return {settings, table};
}

// Port names begin "Port n ", so SettingsDiff files them under that port, and "VLAN entry n" under
// VLAN n.
Fields Describe(const VlanSettings& s) {
    Fields out{{"802.1Q VLAN", OnOff(s.enabled)}};
    for (int k = 0; k < kVlanEntries; ++k) {
        const VlanEntry& e = s.entries[k];
        const std::string n = "VLAN entry " + std::to_string(k + 1) + " ";
        out.push_back({n + "ID", std::to_string(e.id)});
        out.push_back({n + "members", PortList(e.members)});
        out.push_back({n + "active", OnOff(e.active)});
    }
    for (int p = 0; p < reg::kPorts; ++p) {
        const VlanPortSettings& port = s.ports[p];
        const std::string n = "Port " + std::to_string(p + 1) + " ";
        out.push_back({n + "default VLAN ID", std::to_string(port.defaultVlan)});
        out.push_back({n + "discard non-PVID packets", OnOff(port.discardNonPvid)});
        out.push_back({n + "ingress filtering", OnOff(port.ingressFiltering)});
        out.push_back({n + "tag removal", OnOff(port.tagRemoval)});
        out.push_back({n + "tag insertion", OnOff(port.tagInsertion)});
    }
    return out;
}

std::string VlanIdRefusal(int entry, const std::string& text) {
    return "VLAN entry " + std::to_string(entry) + ": VLAN ID \"" + text +
           "\" is not a whole number from 0 to 4294967295.";
}

std::string DefaultVlanRefusal(int port, const std::string& text) {
    return "Port " + std::to_string(port) + ": default VLAN ID \"" + text +
           "\" is not a whole number from 0 to 4294967295.";
}

}  // namespace sw::model
