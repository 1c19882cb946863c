// Statistics built up on the PC over many poll cycles.
#pragma once

#include "state/SwitchState.h"

namespace sw {

// Start the statistics again from zero: the MIB counters of every port, the first ten totals
// and the load samples behind the Overview's gauges. Nothing is sent to the switch.
void ClearCounters(SwitchState& st);

}  // namespace sw
