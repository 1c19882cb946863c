// What `switchctl status` prints: the Overview's identity, running state, checksums and links,
// each port's load, and every setting in words (from the settings models).
#pragma once

#include <string>

#include "model/Fields.h"
#include "state/SwitchState.h"

namespace sw::ctl {

// Every setting of the switch in words: general and port settings, VLANs, rate limits,
// mirroring and static MAC table, in that order.
model::Fields SettingsInWords(const SwitchState& st);

// The latest load sample of port p (0 to 4), in percent: transmit and receive.
int LatestTxLoad(const SwitchState& st, int port);
int LatestRxLoad(const SwitchState& st, int port);

// `pcVersion` is this program's version line value ("v1.00.00").
std::string StatusText(const SwitchState& st, const std::string& device,
                       const std::string& pcVersion);
std::string StatusJson(const SwitchState& st, const std::string& device,
                       const std::string& pcVersion);

}  // namespace sw::ctl
