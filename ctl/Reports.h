// The counters and the learned address table as text, JSON and CSV, from the settings models.
#pragma once

#include <cstdint>
#include <string>

#include "state/SwitchState.h"

namespace sw::ctl {

inline constexpr int kPorts = 5;

// Row `row` of the MIB Counters page (0 to 31 the counters, then the dropped packets) of port
// `port` (0 to 4) as one number.
uint64_t CounterValue(const SwitchState& st, int port, int row);

// One row per counter (and the two dropped-packet rows), one column per port.
std::string CountersText(const SwitchState& st);
std::string CountersJson(const SwitchState& st);

// The learned addresses of ports 1 to 5 with their filter identifier, in table order (as the
// Dynamic MAC page lists them).
std::string MacsText(const SwitchState& st);
std::string MacsJson(const SwitchState& st);
std::string MacsCsv(const SwitchState& st);

}  // namespace sw::ctl
