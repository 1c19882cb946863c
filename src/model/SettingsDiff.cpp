#include "model/SettingsDiff.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "model/Fields.h"
#include "model/Image.h"
#include "model/MirroringModel.h"
#include "model/OverviewModel.h"
#include "model/RateLimitModel.h"
#include "model/StaticMacModel.h"
#include "model/VlanModel.h"
#include "state/RegisterMap.h"

namespace sw::model {

namespace {

// Where the groups stand in the report: General first, then ports, VLANs, Static MAC entries
// (each by number) and the unit name last.
constexpr int kGeneralOrder = 0, kPortOrder = 100, kVlanOrder = 200, kStaticMacOrder = 300,
              kUnitNameOrder = 400;

// A copy of the register images only (a SwitchState also carries the software image and the
// learned table, which the settings do not need).
std::unique_ptr<SwitchState> ImagesOf(const SwitchState& st) {
    auto out = std::make_unique<SwitchState>();
    out->SettingsImage = st.SettingsImage;
    out->UnitName = st.UnitName;
    out->StaticMacImage = st.StaticMacImage;
    out->VlanImage = st.VlanImage;
    return out;
}

// Every setting of every page, in words, and the unit name.
Fields AllFields(const SwitchState& image) {
    Fields out;
    for (Fields part : {Describe(DecodeGeneral(image)), Describe(DecodeVlan(image)),
                        Describe(DecodeRateLimit(image)), Describe(DecodeMirroring(image)),
                        Describe(DecodeStaticMac(image))})
        out.insert(out.end(), part.begin(), part.end());
    out.push_back({"Unit name", image.UnitName});
    return out;
}

// A name that begins "<kind><infix><number> ", taken apart.
struct NumberedName {
    std::string kind;
    std::string number;
    std::string rest;  // from the space after the number
};
std::optional<NumberedName> SplitNumbered(const std::string& name,
                                          std::initializer_list<std::string_view> kinds,
                                          std::string_view infix) {
    for (const std::string_view kind : kinds) {
        const std::string head = std::string(kind) + std::string(infix);
        if (name.compare(0, head.size(), head) != 0) continue;
        size_t end = head.size();
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
        if (end == head.size() || end == name.size() || name[end] != ' ') continue;
        return NumberedName{std::string(kind), name.substr(head.size(), end - head.size()),
                            name.substr(end)};
    }
    return std::nullopt;
}

// A table entry's settings are named after the entry as the report groups them: "VLAN entry 2
// members" becomes "VLAN 2 members", "Static MAC entry 4 address" "Static MAC 4 address".
std::string Renamed(const std::string& name) {
    const auto n = SplitNumbered(name, {"VLAN", "Static MAC"}, " entry ");
    return n ? n->kind + " " + n->number + n->rest : name;
}

// The group of a (renamed) setting and its place in the report.
struct Place {
    std::string title;
    int order;
};
Place GroupOf(const std::string& name) {
    if (const auto n = SplitNumbered(name, {"Port", "VLAN", "Static MAC"}, " ")) {
        int number = 0;
        std::from_chars(n->number.data(), n->number.data() + n->number.size(), number);
        const int base = n->kind == "Port"   ? kPortOrder
                         : n->kind == "VLAN" ? kVlanOrder
                                             : kStaticMacOrder;
        return {n->kind + " " + n->number, base + number};
    }
    if (name == "Unit name") return {"Unit name", kUnitNameOrder};
    return {"General", kGeneralOrder};
}

}  // namespace

std::vector<DiffGroup> SettingsDiff(const SwitchState& current,
                                    const std::vector<RequestRow>& fileRows) {
    const auto before = ImagesOf(current);
    auto after = ImagesOf(current);
    ApplyRows(*after, fileRows);

    std::vector<std::pair<int, DiffGroup>> groups;
    for (const Difference& d : Compare(AllFields(*before), AllFields(*after))) {
        const std::string name = Renamed(d.name);
        const Place place = GroupOf(name);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == place.order; });
        if (it == groups.end()) {
            groups.push_back({place.order, DiffGroup{place.title, {}}});
            it = groups.end() - 1;
        }
        it->second.lines.push_back(FormatDifference({name, d.before, d.after}));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DiffGroup> out;
    for (auto& g : groups) out.push_back(std::move(g.second));
    return out;
}

std::string DiffText(const std::vector<DiffGroup>& groups) {
    std::string out;
    for (const DiffGroup& g : groups) {
        out += g.title + "\n";
        for (const std::string& line : g.lines) out += "  " + line + "\n";
    }
    return out;
}

size_t DiffCount(const std::vector<DiffGroup>& groups) {
    size_t n = 0;
    for (const DiffGroup& g : groups) n += g.lines.size();
    return n;
}

}  // namespace sw::model
