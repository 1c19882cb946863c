/*
 * Compares two field lists by name and words the differences and shared values.
 */
#include "model/Fields.h"

#include <algorithm>

namespace sw::model {

std::vector<Difference> Compare(const Fields& before, const Fields& after) {
    std::vector<Difference> out;
    // A linear search by name, run once for each field of the other list.
    auto find = [](const Fields& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(),
                            [&name](const Field& f) { return f.name == name; });
    };
    for (const Field& b : before) {
        auto a = find(after, b.name);
        // A field missing from `after` counts as an empty value, so one whose value was empty is
        // not reported.
        const std::string value = a == after.end() ? std::string() : a->value;
        if (value != b.value) out.push_back({b.name, b.value, value});
    }
    // Fields only in `after` come last, each with an empty before value.
    for (const Field& a : after)
        if (find(before, a.name) == before.end()) out.push_back({a.name, "", a.value});
    return out;
}

std::string FormatDifference(const Difference& d) {
    return d.name + ": " + d.before + " \u2192 " + d.after;
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

std::string PortList(const std::array<bool, 5>& ports) {
    std::string out;
    for (size_t i = 0; i < ports.size(); ++i) {
        if (!ports[i]) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(i + 1);
    }
    // Ports are numbered from 1: {true, false, false, false, true} gives "1, 5".
    return out.empty() ? "NONE" : out;
}

}  // namespace sw::model
