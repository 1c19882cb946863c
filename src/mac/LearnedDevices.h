// The switch's learned-address table as the Find Device window lists it: every address the
// link has read (SwitchState::DynamicMacList, DynamicMacCount) with its vendor, port and filter
// ID, the search that narrows the list, and the list as CSV.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/SwitchState.h"

namespace sw {

class VendorRegistry;

struct LearnedDevice {
    uint64_t mac = 0;
    std::string address;  // "00:1B:21:3C:4D:5E"
    std::string vendor;   // empty when unknown (or no registry)
    int port = 0;         // the switch's port value: 0 to 4 are ports 1 to 5
    int fid = 0;          // 0 to 15, or 55 for the switch's own entry (flag bit)
    int vlanId = -1;      // ID of the VLAN table entry fid + 1 when that entry is active, else -1
    bool operator==(const LearnedDevice&) const = default;
};

// The first DynamicMacCount entries of the table (as far as it holds them), in table order.
// Entries whose address the link could not read are left out. `vendors` may be null.
std::vector<LearnedDevice> LearnedDevices(const SwitchState& st, const VendorRegistry* vendors);

// "1" to "5" for the front ports; "–" for any other port value the switch reports.
std::string PortText(const LearnedDevice& d);
// "0 (VLAN 1)", "1 (VLAN 100)", "55"; the VLAN when the FID's table entry is active.
std::string FidText(const LearnedDevice& d);

// Whether a device answers a search text: part of its address in any common notation, or part
// of its vendor's name (letter case ignored). Blank text matches every device.
bool DeviceMatches(const LearnedDevice& d, std::string_view search);

// "MAC Address,Vendor,Port,FID,VLAN" and one line per device (CR LF line ends, fields quoted
// where they hold a comma or a quote).
std::string DevicesCsv(const std::vector<LearnedDevice>& devices);

}  // namespace sw
