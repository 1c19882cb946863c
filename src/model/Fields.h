// Settings in words: every settings model can list its fields as (name, value) pairs, phrased
// as the pages show them ("Port 3 speed/duplex" = "AUTO"). Two such lists of the same model
// compare field by field, which is how a settings file and a switch, or two switches, are told
// apart ("Port 3 speed/duplex: AUTO → 10Mbps FULL").
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sw::model {

struct Field {
    std::string name;   // "Port 3 speed/duplex", "VLAN entry 2 members"
    std::string value;  // "AUTO", "1, 2, 5"
    bool operator==(const Field&) const = default;
};
using Fields = std::vector<Field>;

struct Difference {
    std::string name;
    std::string before;
    std::string after;
    bool operator==(const Difference&) const = default;
};

// The fields whose values differ, in the order of `before`. Both lists come from the same
// model, so they name the same fields in the same order; a name found in only one list is
// reported with an empty value on the other side.
std::vector<Difference> Compare(const Fields& before, const Fields& after);

// "Port 3 speed/duplex: AUTO → 10Mbps FULL" (UTF-8 arrow).
std::string FormatDifference(const Difference& d);

// Value words shared by the models.
std::string OnOff(bool on);  // "ON" / "OFF"
// Ports 1 to 5 that are set, "1, 2, 5"; "NONE" when no port is set.
std::string PortList(const std::array<bool, 5>& ports);

}  // namespace sw::model
