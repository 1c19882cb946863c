/*
 * Renders the MIB counters and the learned address list for the command line, each as aligned text
 * and as indented JSON, with the address list also as CSV. Every counter goes through
 * CounterValue, which joins the two parts the model returns. Addresses come from
 * model::LearnedAddresses in its order, with ports shown from 1.
 */
#include "Reports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "model/DynamicMacModel.h"
#include "model/MibModel.h"

namespace sw::ctl {

namespace {

constexpr uint64_t kHalf = 100000000;

std::string Json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace

// Joins the parts as high times kHalf plus low: high 2 and low 5 give 200000005.
uint64_t CounterValue(const SwitchState& st, int port, int row) {
    const model::MibCount c = model::MibValue(st, port, row);
    return static_cast<uint64_t>(c.high) * kHalf + static_cast<uint64_t>(c.low);
}

std::string CountersText(const SwitchState& st) {
    std::string out;
    char cell[64];
    // Header row: a left-aligned name column 22 wide, then a right-aligned column 17 wide for each
    // port, the same widths as the value rows so the columns line up.
    std::snprintf(cell, sizeof cell, "%-22s", "counter");
    out += cell;
    for (int p = 0; p < kPorts; ++p) {
        std::snprintf(cell, sizeof cell, " %17s", ("port " + std::to_string(p + 1)).c_str());
        out += cell;
    }
    out += "\n";
    for (int row = 0; row < model::kMibRows; ++row) {
        std::snprintf(cell, sizeof cell, "%-22s", model::MibRowName(row).c_str());
        out += cell;
        for (int p = 0; p < kPorts; ++p) {
            std::snprintf(cell, sizeof cell, " %17llu",
                          static_cast<unsigned long long>(CounterValue(st, p, row)));
            out += cell;
        }
        out += "\n";
    }
    return out;
}

std::string CountersJson(const SwitchState& st) {
    QJsonArray ports;
    for (int p = 0; p < kPorts; ++p) {
        QJsonObject counters;
        for (int row = 0; row < model::kMibRows; ++row)
            counters[QString::fromStdString(model::MibRowName(row))] =
                static_cast<qint64>(CounterValue(st, p, row));
        ports.append(QJsonObject{{"port", p + 1}, {"counters", counters}});
    }
    return Json(QJsonObject{{"ports", ports}});
}

std::string MacsText(const SwitchState& st) {
    const auto addresses = model::LearnedAddresses(st);
    std::string out = "port  fid  address\n";
    for (const auto& a : addresses) {
        char line[64];
        std::snprintf(line, sizeof line, "%4d  %3d  %s\n", a.port + 1, a.fid, a.address.c_str());
        out += line;
    }
    // Singular only for exactly one address, so zero reads as 0 addresses.
    out += std::to_string(addresses.size()) + (addresses.size() == 1 ? " address" : " addresses");
    // When the switch's count shows the list was cut short, the model's note follows the total.
    if (model::ListCutShort(st.DynamicMacCount))
        out += " (" + model::CutShortText(st.DynamicMacCount) + ")";
    out += "\n";
    return out;
}

std::string MacsJson(const SwitchState& st) {
    QJsonArray entries;
    for (const auto& a : model::LearnedAddresses(st))
        entries.append(QJsonObject{
            {"port", a.port + 1}, {"fid", a.fid}, {"address", QString::fromStdString(a.address)}});
    // reported carries DynamicMacCount as the state holds it, beside the entries actually listed.
    return Json(
        QJsonObject{{"reported", static_cast<qint64>(st.DynamicMacCount)}, {"entries", entries}});
}

std::string MacsCsv(const SwitchState& st) {
    std::string out = "port,fid,address\n";
    for (const auto& a : model::LearnedAddresses(st))
        out += std::to_string(a.port + 1) + "," + std::to_string(a.fid) + "," + a.address + "\n";
    return out;
}

}  // namespace sw::ctl
