// The 802.1Q VLAN page without widgets: the VLAN table, the VLAN switch and each port's VLAN
// settings, and the two rows a Send or Save writes.
//
// Registers (state/RegisterMap.h):
//   VLAN table, entry k (0..15) at 256 + 2k: +0 bits 0..11 the VLAN ID (bits 12..15 written 0);
//       +1 bits 0..4 member ports 1..5, bit 5 active (bits 6..15 go back as read)
//   5 bit 7: 802.1Q VLAN enabled
//   port block p at 16 + 16p: +0 bit 1 tag removal, bit 2 tag insertion;
//       +2 bit 5 discard non-PVID packets, bit 6 ingress filtering;
//       +3 bits 0..3 and +4 bits 0..7: default VLAN ID bits 8..11 and 0..7 (+3 is written whole:
//       its bits 4..15 go out as 0)
// Rows: row 0 the main settings 0..95 (as read, fields laid over), row 1 the table 256..287.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Fields.h"
#include "state/SwitchState.h"

namespace sw::model {

inline constexpr int kVlanEntries = 16;

struct VlanEntry {
    // As typed: 0 to 4294967295; only its low 12 bits are sent (4096 goes out as 0).
    uint32_t id = 0;
    std::array<bool, 5> members{};  // ports 1 to 5
    bool active = false;
    bool operator==(const VlanEntry&) const = default;
};

struct VlanPortSettings {
    uint32_t defaultVlan = 0;  // as typed; bits 0..11 are sent
    bool discardNonPvid = false;
    bool ingressFiltering = false;
    bool tagRemoval = false;
    bool tagInsertion = false;
    bool operator==(const VlanPortSettings&) const = default;
};

struct VlanSettings {
    bool enabled = false;
    std::array<VlanEntry, kVlanEntries> entries{};
    std::array<VlanPortSettings, 5> ports{};
    bool operator==(const VlanSettings&) const = default;
};

VlanSettings DecodeVlan(const SwitchState& image);
// Two rows: {mode, 0, 96} and {mode, 256, 32}.
std::vector<RequestRow> EncodeVlan(const VlanSettings& settings, const SwitchState& image,
                                   int16_t mode);
// "802.1Q VLAN", per entry n (1..16) "VLAN entry n ID", "VLAN entry n members",
// "VLAN entry n active", per port "Port n default VLAN ID", "Port n discard non-PVID packets",
// "Port n ingress filtering", "Port n tag removal", "Port n tag insertion".
Fields Describe(const VlanSettings& settings);

// Typed IDs: a whole number 0 to 4294967295 (model/Input.h, ParseUnsigned32). The refusals,
// entry and port counted from 1, `text` as typed:
// VLAN entry 3: VLAN ID "x" is not a whole number from 0 to 4294967295.
std::string VlanIdRefusal(int entry, const std::string& text);
// Port 2: default VLAN ID "x" is not a whole number from 0 to 4294967295.
std::string DefaultVlanRefusal(int port, const std::string& text);

}  // namespace sw::model
