// The Static MAC page without widgets: eight entries, each a MAC address, the ports frames for
// it are forwarded to, an optional VLAN, an "Override Spanning Tree" flag and an active flag.
// A Send or Save writes one row, the table 160..191. Nothing of the switch's flag registers
// survives a write: each entry's flags are built from its fields alone.
//
// Registers of entry e (0..7) at 160 + 4e (state/RegisterMap.h), address "b0:b1:b2:b3:b4:b5":
//   +0 b4 * 256 + b5    +1 b2 * 256 + b3    +2 b0 * 256 + b1
//   +3 bits 0..4 forward to ports 1..5, bit 5 active, bit 6 override spanning tree,
//      bit 7 use a VLAN, bits 8..11 the VLAN table entry (0..15)
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/Fields.h"
#include "state/SwitchState.h"

namespace sw::model {

inline constexpr int kStaticMacEntries = 8;
// The VLAN choice: 0 "MAC only look up", 1 to 16 the VLAN table's entry 1 to 16.
inline constexpr int kMaxStaticMacVlan = 16;

struct StaticMacEntry {
    std::array<uint8_t, 6> address{};
    std::array<bool, 5> forward{};  // ports 1 to 5
    int vlan = 0;                   // 0 to 16
    bool active = false;
    bool overrideSpanningTree = false;
    bool operator==(const StaticMacEntry&) const = default;
};

struct StaticMacSettings {
    std::array<StaticMacEntry, kStaticMacEntries> entries{};
    bool operator==(const StaticMacSettings&) const = default;
};

StaticMacSettings DecodeStaticMac(const SwitchState& image);
// One row {mode, 160, 32}. Every vlan must be 0 to 16.
RequestRow EncodeStaticMac(const StaticMacSettings& settings, int16_t mode);
// Per entry n (1..8): "Static MAC entry n address" ("00:1A:2B:3C:4D:5E"), "... forward ports"
// ("1, 3" or "NONE"), "... VLAN" ("0" to "16"), "... active", "... override spanning tree".
Fields Describe(const StaticMacSettings& settings);

// "00:1A:2B:3C:4D:5E".
std::string MacText(const std::array<uint8_t, 6>& address);

// Refusal when an entry (counted from 1) has no VLAN chosen:
// Static MAC entry 3: no VLAN is selected (select VLAN 0 for MAC only look up).
std::string NoVlanRefusal(int entry);

}  // namespace sw::model
