/*
 * Turns the dynamic MAC table held in the switch state into learned devices, each with its
 * formatted address, vendor name when a registry is given, port, FID and, when the FID's VLAN
 * entry is active, its VLAN ID. The same list is then shown as text, filtered by a search string
 * and written as CSV.
 */
#include "mac/LearnedDevices.h"

#include <algorithm>
#include <cctype>

#include "mac/MacAddress.h"
#include "mac/VendorRegistry.h"
#include "state/RegisterMap.h"

namespace sw {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// Fields with a comma, quote or line break are quoted with inner quotes doubled; e.g. a"b becomes
// "a""b".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<LearnedDevice> LearnedDevices(const SwitchState& st, const VendorRegistry* vendors) {
    std::vector<LearnedDevice> out;
    // A negative count gives an empty list; a count above the capacity reads only the capacity.
    const int32_t count = std::clamp<int32_t>(st.DynamicMacCount, 0, kDynamicMacCapacity);
    out.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const DynamicMacEntry& e = st.DynamicMacList[i];
        const auto mac = ParseMac(e.Address);
        if (!mac) continue;  // never filled by a read
        LearnedDevice d;
        d.mac = *mac;
        d.address = FormatMac(*mac);
        if (vendors) d.vendor = std::string(vendors->Lookup(*mac));
        d.port = e.Port;
        d.fid = e.Fid;
        // An FID outside the VLAN table, or an entry without its active bit, leaves vlanId as
        // LearnedDevice sets it.
        if (e.Fid >= 0 && e.Fid < reg::kVlanEntries) {
            const int entry = reg::kVlanEntrySize * e.Fid;
            const int32_t id = st.VlanImage[entry + reg::kVlanId];
            const int32_t members = st.VlanImage[entry + reg::kVlanMembers];
            if ((members >> reg::kVlanActiveBit) & 1) d.vlanId = id & reg::kVlanIdMask;
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::string PortText(const LearnedDevice& d) {
    // Ports 0 to 4 show as 1 to 5; any other port shows an en dash.
    return d.port >= 0 && d.port <= 4 ? std::to_string(d.port + 1) : "\u2013";
}

std::string FidText(const LearnedDevice& d) {
    std::string s = std::to_string(d.fid);
    if (d.vlanId >= 0) s += " (VLAN " + std::to_string(d.vlanId) + ")";
    return s;
}

bool DeviceMatches(const LearnedDevice& d, std::string_view search) {
    const std::string text = Trim(search);
    if (text.empty()) return true;
    // The search is tried as a MAC fragment first, then as a case-insensitive substring of the
    // vendor name; an empty or blank search matches every device.
    if (const auto fragment = MacFragment::Parse(text); fragment && fragment->Matches(d.mac))
        return true;
    return !d.vendor.empty() && Lower(d.vendor).find(Lower(text)) != std::string::npos;
}

std::string DevicesCsv(const std::vector<LearnedDevice>& devices) {
    std::string out = "MAC Address,Vendor,Port,FID,VLAN\r\n";
    for (const LearnedDevice& d : devices) {
        // Leaves the port empty outside ports 0 to 4 and the VLAN empty when vlanId is negative.
        const bool front = d.port >= 0 && d.port <= 4;
        out += d.address + "," + CsvField(d.vendor) + "," +
               (front ? std::to_string(d.port + 1) : "") + "," + std::to_string(d.fid) + "," +
               (d.vlanId >= 0 ? std::to_string(d.vlanId) : "") + "\r\n";
    }
    return out;
}

}  // namespace sw
