// The exporter's page in the Prometheus text format (version 0.0.4): the switch's state and
// counters while it answers, and the exporter's own view of the link always.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/SwitchState.h"

namespace sw::ctl {

// What the exporter knows of its link, besides the state image.
struct LinkFigures {
    std::string device;        // the serial device polled
    bool online = false;       // the switch answers (its figures are exported)
    int64_t cycles = 0;        // complete poll cycles since the start
    int64_t offlines = 0;      // times the switch fell silent
    bool healthKnown = false;  // the link health counts below are filled
    int64_t requests = 0, replies = 0, timeouts = 0, crcErrors = 0, exceptions = 0, otherErrors = 0;
    std::optional<double> lastCycleSeconds;  // the last complete poll cycle
};

// A label value as the format wants it: UTF-8 (the state holds Latin-1) with \\, \" and \n
// escaped.
std::string LabelValue(const std::string& latin1);

std::string MetricsText(const SwitchState& st, const LinkFigures& link);

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace sw::ctl
