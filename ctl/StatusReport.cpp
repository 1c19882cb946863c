/*
 * Produces the status report as text or JSON from the decoded Overview status and the flat
 * settings list of SettingsInWords. Settings are split by name: a field whose name starts with
 * Port N and a space belongs to that port and is shown with that prefix stripped, and every other
 * field is general. The text form also hides the fields of table entries whose active field is
 * OFF, while the JSON form keeps them. Port loads are read from the slot before LoadSlot.
 */
#include "StatusReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <vector>

#include "model/MirroringModel.h"
#include "model/OverviewModel.h"
#include "model/RateLimitModel.h"
#include "model/StaticMacModel.h"
#include "model/VlanModel.h"

namespace sw::ctl {

namespace {

constexpr int kPorts = 5;
constexpr int kLoadSlots = 5;
const char* const kChecksumNames[3] = {"Main settings CRC", "Static MAC CRC", "VLAN CRC"};

// The trailing space keeps the prefix a whole word, and stripping it leaves only the setting's own
// name.
std::string PortPrefix(int port) { return "Port " + std::to_string(port + 1) + " "; }

// rfind at position 0 is a starts-with test.
bool IsPortField(const model::Field& f, int port) { return f.name.rfind(PortPrefix(port), 0) == 0; }

// General settings are those that match none of ports 1 to 5.
bool IsAnyPortField(const model::Field& f) {
    for (int p = 0; p < kPorts; ++p)
        if (IsPortField(f, p)) return true;
    return false;
}

// The table entries that are not in use ("VLAN entry 3 active: OFF"): their fields are left
// out of the text, which lists what the switch does.
std::vector<std::string> UnusedEntries(const model::Fields& fields) {
    // A field named VLAN entry 3 active with value OFF yields the prefix "VLAN entry 3 ". The name
    // must be longer than the suffix and contain " entry ", so a general field ending in active is
    // not taken for a table entry.
    const std::string active = " active";
    std::vector<std::string> out;
    for (const auto& f : fields)
        if (f.value == "OFF" && f.name.size() > active.size() &&
            f.name.compare(f.name.size() - active.size(), active.size(), active) == 0 &&
            f.name.find(" entry ") != std::string::npos)
            out.push_back(f.name.substr(0, f.name.size() - active.size()) + " ");
    return out;
}

// The trailing space in each prefix keeps entry 3 from hiding entry 30. The active field itself
// also starts with its prefix, so it is hidden as well.
bool InUnusedEntry(const model::Field& f, const std::vector<std::string>& unused) {
    for (const auto& prefix : unused)
        if (f.name.rfind(prefix, 0) == 0) return true;
    return false;
}

// The slot before LoadSlot, wrapping around: LoadSlot 0 gives 4, and LoadSlot 3 gives 2.
int PreviousSlot(const SwitchState& st) { return (st.LoadSlot + kLoadSlots - 1) % kLoadSlots; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Each model is decoded and described on its own and the lists are concatenated, so fields keep
// each model's order within their block.
model::Fields SettingsInWords(const SwitchState& st) {
    model::Fields out = model::Describe(model::DecodeGeneral(st));
    for (model::Fields more :
         {model::Describe(model::DecodeVlan(st)), model::Describe(model::DecodeRateLimit(st)),
          model::Describe(model::DecodeMirroring(st)), model::Describe(model::DecodeStaticMac(st))})
        out.insert(out.end(), more.begin(), more.end());
    return out;
}

// A single slot's percent, not averaged, unlike the five-slot mean on the metrics page.
int LatestTxLoad(const SwitchState& st, int port) {
    return st.PortTraffic[static_cast<size_t>(port)].TxLoad[static_cast<size_t>(PreviousSlot(st))];
}

int LatestRxLoad(const SwitchState& st, int port) {
    return st.PortTraffic[static_cast<size_t>(port)].RxLoad[static_cast<size_t>(PreviousSlot(st))];
}

std::string StatusText(const SwitchState& st, const std::string& device,
                       const std::string& pcVersion) {
    const model::OverviewStatus s = model::DecodeStatus(st);
    const model::Fields fields = SettingsInWords(st);
    std::string out;
    out += "Switch on " + device + "\n";
    out += "Switch Management Version = " + s.managementVersion + "\n";
    out += "Switch Management PC Version = " + pcVersion + "\n";
    out += "Switch Controller Software = " + s.controllerSoftware + "\n";
    out += "Unit name: " + st.UnitName + "\n";
    out += std::string(s.running ? "SWITCH RUNNING" : "SWITCH STOPPED") + "\n";
    for (int k = 0; k < 3; ++k)
        out += std::string(kChecksumNames[k]) + ": " +
               (s.checksumGood[static_cast<size_t>(k)] ? "good" : "BAD") + "\n";
    out += "\nPort  Link           Tx load  Rx load\n";
    // The link text is padded to 13 characters and the loads to 7 digits, so they line up under
    // the header above.
    for (int p = 0; p < kPorts; ++p) {
        char line[96];
        std::snprintf(line, sizeof line, "%4d  %-13s %7d%% %7d%%\n", p + 1,
                      s.links[static_cast<size_t>(p)].text.c_str(), LatestTxLoad(st, p),
                      LatestRxLoad(st, p));
        out += line;
    }
    out += "\nSettings (table entries not in use left out)\n";
    // Unused entries are found once over all fields and used only to filter the general section.
    const std::vector<std::string> unused = UnusedEntries(fields);
    for (const auto& f : fields)
        if (!IsAnyPortField(f) && !InUnusedEntry(f, unused))
            out += "  " + f.name + ": " + f.value + "\n";
    // Port sections list every field of the port, without the unused-entry filter.
    for (int p = 0; p < kPorts; ++p) {
        out += "\nPort " + std::to_string(p + 1) + " settings\n";
        for (const auto& f : fields)
            if (IsPortField(f, p))
                out += "  " + f.name.substr(PortPrefix(p).size()) + ": " + f.value + "\n";
    }
    return out;
}

std::string StatusJson(const SwitchState& st, const std::string& device,
                       const std::string& pcVersion) {
    const model::OverviewStatus s = model::DecodeStatus(st);
    const model::Fields fields = SettingsInWords(st);
    QJsonObject general;
    // JSON keeps every general field, unused table entries included.
    for (const auto& f : fields)
        if (!IsAnyPortField(f)) general[Q(f.name)] = Q(f.value);
    QJsonArray ports;
    for (int p = 0; p < kPorts; ++p) {
        QJsonObject settings;
        for (const auto& f : fields)
            if (IsPortField(f, p)) settings[Q(f.name.substr(PortPrefix(p).size()))] = Q(f.value);
        const model::PortLink& link = s.links[static_cast<size_t>(p)];
        // up uses the same test as the metrics page: a nonzero speed class.
        ports.append(QJsonObject{{"port", p + 1},
                                 {"link", Q(link.text)},
                                 {"up", link.speedClass != 0},
                                 {"txLoadPercent", LatestTxLoad(st, p)},
                                 {"rxLoadPercent", LatestRxLoad(st, p)},
                                 {"settings", settings}});
    }
    // The unit name is converted from Latin-1, while the device and versions go through
    // fromStdString.
    QJsonObject o{{"device", Q(device)},
                  {"managementVersion", Q(s.managementVersion)},
                  {"pcVersion", Q(pcVersion)},
                  {"controllerSoftware", Q(s.controllerSoftware)},
                  {"unitName", QString::fromLatin1(st.UnitName.data(),
                                                   static_cast<qsizetype>(st.UnitName.size()))},
                  {"running", s.running},
                  {"checksums", QJsonObject{{"main", s.checksumGood[0]},
                                            {"staticMac", s.checksumGood[1]},
                                            {"vlan", s.checksumGood[2]}}},
                  {"ports", ports},
                  {"settings", general}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace sw::ctl
