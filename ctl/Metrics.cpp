/*
 * Builds the exporter's metrics page as one string. MetricsText always writes switch_up and the
 * exporter's own poll counts. It adds the switch's identity, links, loads and MIB counters through
 * SwitchFigures only while the link reports the switch online. Writer accumulates the text, and
 * each family's HELP and TYPE header is written once, before that family's samples for every port.
 * Ports are shown from 1, counters come from CounterValue (shared with the reports), and every
 * label value passes through LabelValue.
 */
#include "Metrics.h"

#include <QString>
#include <cstdio>

#include "Reports.h"
#include "model/MibModel.h"
#include "model/OverviewModel.h"

namespace sw::ctl {

namespace {

// Number of load samples averaged per port; the arrays hold six entries, but only the first five
// are read.
constexpr int kLoadSlots = 5;

// Writes lines in call order, so each Family call must come before the Sample calls of that
// family.
class Writer {
public:
    std::string text;

    // "# HELP" and "# TYPE" of a family, once, before its samples.
    void Family(const char* name, const char* type, const char* help) {
        text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    void Sample(const std::string& name, const std::string& labels, double value) {
        char number[64];
        // %.15g keeps up to fifteen significant digits, so 0.5 prints as 0.5 and 12.5e6 prints as
        // 12500000.
        std::snprintf(number, sizeof number, "%.15g", value);
        text += name + (labels.empty() ? "" : "{" + labels + "}") + " " + number + "\n";
    }
    // Counters use this overload so that large values print as exact integers, which fifteen
    // significant digits could round.
    void Sample(const std::string& name, const std::string& labels, uint64_t value) {
        text +=
            name + (labels.empty() ? "" : "{" + labels + "}") + " " + std::to_string(value) + "\n";
    }
};

// Ports count from 0 in code and from 1 on the page: p = 0 gives port="1".
std::string PortLabel(int p) { return "port=\"" + std::to_string(p + 1) + "\""; }

// Mean of the five slots, turned from percent into a ratio: slots 40, 60, 50, 50 and 50 sum to
// 250, and 250 / 5 / 100 gives 0.5.
double MeanLoadRatio(const std::array<int16_t, 6>& samples) {
    double sum = 0;
    for (int s = 0; s < kLoadSlots; ++s) sum += samples[static_cast<size_t>(s)];
    return sum / kLoadSlots / 100.0;
}

// A tail longer than s gives false before compare is reached, so the start offset never
// underflows.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void SwitchFigures(Writer& w, const SwitchState& st, const LinkFigures& link) {
    // Decoded once and shared by the identity, running, checksum and link figures.
    const model::OverviewStatus s = model::DecodeStatus(st);
    w.Family("switch_info", "gauge", "Identity of the switch (always 1).");
    // The identity travels in labels on a constant sample of 1, with each text escaped by
    // LabelValue.
    w.Sample("switch_info",
             "device=\"" + LabelValue(link.device) + "\",unit_name=\"" + LabelValue(st.UnitName) +
                 "\",management_version=\"" + LabelValue(s.managementVersion) +
                 "\",controller_software=\"" + LabelValue(s.controllerSoftware) + "\"",
             1.0);
    w.Family("switch_running", "gauge", "1 while the switch runs, 0 while it is stopped.");
    w.Sample("switch_running", "", s.running ? 1.0 : 0.0);
    w.Family("switch_checksum_good", "gauge",
             "1 when the switch's checksum of a settings table is good, 0 when it is bad.");
    // Index k of checksumGood maps to these names in this order.
    const char* const tables[3] = {"main", "static_mac", "vlan"};
    for (int k = 0; k < 3; ++k)
        w.Sample("switch_checksum_good", std::string("table=\"") + tables[k] + "\"",
                 s.checksumGood[static_cast<size_t>(k)] ? 1.0 : 0.0);

    w.Family("switch_port_link_up", "gauge", "1 when the port has a link.");
    // Any nonzero speed class counts as link up.
    for (int p = 0; p < kPorts; ++p)
        w.Sample("switch_port_link_up", PortLabel(p),
                 s.links[static_cast<size_t>(p)].speedClass != 0 ? 1.0 : 0.0);
    w.Family("switch_port_speed_bytes_per_second", "gauge",
             "Link speed of the port (100 Mbit/s is 12500000), 0 without a link.");
    for (int p = 0; p < kPorts; ++p) {
        const int16_t c = s.links[static_cast<size_t>(p)].speedClass;
        // Class 2 gives 12.5e6 bytes per second, class 1 gives 1.25e6, and any other class gives
        // 0.
        w.Sample("switch_port_speed_bytes_per_second", PortLabel(p),
                 c == 2   ? 12.5e6
                 : c == 1 ? 1.25e6
                          : 0.0);
    }
    w.Family("switch_port_full_duplex", "gauge", "1 when the port's link is full duplex.");
    // Duplex is read from the link text: a text ending in FULL gives 1, and any other text, an
    // empty one included, gives 0.
    for (int p = 0; p < kPorts; ++p)
        w.Sample("switch_port_full_duplex", PortLabel(p),
                 EndsWith(s.links[static_cast<size_t>(p)].text, "FULL") ? 1.0 : 0.0);
    w.Family("switch_port_load_ratio", "gauge",
             "Load of the port over the last five seconds, 0 to 1, by direction (as the Overview's "
             "gauges).");
    // Each port gives two samples, tx then rx, each the five-slot mean of that direction.
    for (int p = 0; p < kPorts; ++p) {
        const PortTrafficEntry& t = st.PortTraffic[static_cast<size_t>(p)];
        w.Sample("switch_port_load_ratio", PortLabel(p) + ",direction=\"tx\"",
                 MeanLoadRatio(t.TxLoad));
        w.Sample("switch_port_load_ratio", PortLabel(p) + ",direction=\"rx\"",
                 MeanLoadRatio(t.RxLoad));
    }

    w.Family("switch_port_mib_total", "counter",
             "The MIB counters of each port, as counted by the switch since the exporter started "
             "or the switch last came back.");
    // Only rows below model::kRxDropRow are exported here; the drop rows go to their own family
    // below, so no row appears in both.
    for (int p = 0; p < kPorts; ++p)
        for (int row = 0; row < model::kRxDropRow; ++row)
            w.Sample("switch_port_mib_total",
                     PortLabel(p) + ",counter=\"" + model::MibRowName(row) + "\"",
                     CounterValue(st, p, row));
    w.Family("switch_port_dropped_packets_total", "counter",
             "Packets the port dropped, by direction.");
    for (int p = 0; p < kPorts; ++p) {
        w.Sample("switch_port_dropped_packets_total", PortLabel(p) + ",direction=\"rx\"",
                 CounterValue(st, p, model::kRxDropRow));
        w.Sample("switch_port_dropped_packets_total", PortLabel(p) + ",direction=\"tx\"",
                 CounterValue(st, p, model::kTxDropRow));
    }
}

}  // namespace

// Converts to UTF-8 first and escapes afterwards. Multi-byte UTF-8 sequences use only bytes of
// 0x80 and up, so they never match the three escaped characters. For example, a"b comes out as
// a\"b.
std::string LabelValue(const std::string& latin1) {
    const QByteArray utf8 =
        QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())).toUtf8();
    std::string out;
    for (char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string MetricsText(const SwitchState& st, const LinkFigures& link) {
    Writer w;
    w.Family("switch_up", "gauge", "1 while the switch answers, 0 while it is silent.");
    // switch_up is written in every case, with the device label, so the page still says something
    // while the switch is silent.
    w.Sample("switch_up", "device=\"" + LabelValue(link.device) + "\"", link.online ? 1.0 : 0.0);
    // While offline, the page holds only switch_up and the exporter's own counts below.
    if (link.online) SwitchFigures(w, st, link);

    struct Count {
        const char* name;
        const char* help;
        int64_t value;
    };
    const Count counts[] = {
        {"switch_poll_cycles_total", "Complete poll cycles read from the switch.", link.cycles},
        {"switch_offline_total", "Times the switch fell silent for three seconds.", link.offlines},
    };
    const Count health[] = {
        {"switch_link_requests_total", "Requests the link sent.", link.requests},
        {"switch_link_replies_total", "Well-formed replies the link took.", link.replies},
        {"switch_link_timeouts_total", "Requests without a reply within a second.", link.timeouts},
        {"switch_link_crc_errors_total", "Messages whose CRC did not match.", link.crcErrors},
        {"switch_link_exceptions_total", "Requests the switch refused.", link.exceptions},
        {"switch_link_other_errors_total",
         "Messages too short, too long or not the answer awaited.", link.otherErrors},
    };
    // Each count becomes one counter family with a single unlabeled sample, printed through the
    // integer overload.
    auto write = [&w](const Count& c) {
        w.Family(c.name, "counter", c.help);
        w.Sample(c.name, "", static_cast<uint64_t>(c.value));
    };
    for (const Count& c : counts) write(c);
    // The link health families are left out entirely until their counts are filled, rather than
    // exported as zeros.
    if (link.healthKnown)
        for (const Count& c : health) write(c);
    // The duration family appears only once a complete cycle has been timed.
    if (link.lastCycleSeconds) {
        w.Family("switch_link_poll_cycle_seconds", "gauge",
                 "Duration of the last complete poll cycle.");
        w.Sample("switch_link_poll_cycle_seconds", "", *link.lastCycleSeconds);
    }
    return w.text;
}

}  // namespace sw::ctl
