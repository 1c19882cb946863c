// What a settings file would change on a switch, in words.
//
// The file's four request rows (registers 0..95, the unit name 110..127, the Static MAC table
// 160..191 and the VLAN table 256..287, as a settings file is read for Open and Send) are laid
// over the switch's current registers, exactly as the switch would hold them after accepting
// the rows. Both register images are then read with the settings models of every page and
// compared setting by setting. Only settings that differ are listed, as
// "<setting>: <switch's value> → <file's value>", in groups:
//
//   General              the switch-wide settings (aging, 802.1Q VLAN, flow control, mirroring)
//   Port 1 ... Port 5    "Port 3 speed/duplex: AUTO → 10Mbps FULL"
//   VLAN 1 ... VLAN 16   the VLAN table's entries: "VLAN 2 members: 1, 2 → 1, 2, 5"
//   Static MAC 1 ... 8   "Static MAC 4 address: 00:00:00:00:00:00 → 00:1A:2B:3C:4D:5E"
//   Unit name            "Unit name: LAB → FLOOR 2"
//
// Groups with no difference are left out; no group at all means the file holds what the
// switch holds. Used by Tools › Compare Settings File with Switch and by `switchctl diff`.
#pragma once

#include <string>
#include <vector>

#include "state/SwitchState.h"

namespace sw::model {

struct DiffGroup {
    std::string title;               // "General", "Port 3", "VLAN 2", "Static MAC 4", "Unit name"
    std::vector<std::string> lines;  // "Port 3 speed/duplex: AUTO → 10Mbps FULL" (UTF-8 arrow)
    bool operator==(const DiffGroup&) const = default;
};

// `current`: the switch's registers as last read (SettingsImage, UnitName, StaticMacImage,
// VlanImage; nothing else is looked at). `fileRows`: the rows a settings file queues (any
// rows work: each register a row holds is laid over `current`).
std::vector<DiffGroup> SettingsDiff(const SwitchState& current,
                                    const std::vector<RequestRow>& fileRows);

// The groups as text: each title on a line of its own, its lines below it indented by two
// blanks; lines end with "\n". Empty for no groups.
std::string DiffText(const std::vector<DiffGroup>& groups);

// Number of differing settings in all groups.
size_t DiffCount(const std::vector<DiffGroup>& groups);

}  // namespace sw::model
