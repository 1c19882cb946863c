// The Rate Limit page without widgets: per port four rate limits with their enables, the two
// disregard-priority switches and the priority classification, and one flow-control switch for
// the rate limiting of all ports. A Send or Save writes one row, the main settings 0..95.
//
// Registers of port block p at 16 + 16p (state/RegisterMap.h). A rate is a count of 32 kbit/s,
// 12 bits: its low 8 bits in its own register, its high 4 bits in a shared one.
//   +5 TX high rate bits 0..7   +6 TX low rate bits 0..7   +7 bits 0..3 TX high, 4..7 TX low
//   +8 RX high rate bits 0..7   +9 RX low rate bits 0..7   +10 bits 0..3 RX high, 4..7 RX low
//   +11 bit 0 TX high enabled, 1 TX low enabled, 2 TX disregard priority, 3 and 4 flow control
//       (written to every port; shown from port 1), 5 RX high enabled, 6 RX low enabled,
//       7 RX disregard priority
//   +0 bits 4..6 priority classification: bit 4 port based, bit 5 Diffserv, bit 6 802.1p,
//       none set: none (when decoding, the first of 4, 5, 6 that is set wins)
// Registers +7 and +10 are written whole from the two rates' high bits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/Fields.h"
#include "state/SwitchState.h"

namespace sw::model {

// The options of each port's priority group, in the page's order.
enum class Priority { Diffserv = 0, Ieee8021p = 1, PortBased = 2, None = 3 };
// "Diffser", "802.1p", "Port Based", "None" (the page's captions).
std::string PriorityText(Priority p);

// A rate limit: the switch's count (1 = 32 kbit/s) and whether it is enabled.
inline constexpr int32_t kMaxRateCount = 4095;  // 131.04 Mbps
inline constexpr double kRateCountsPerMbps = 31.25;
struct Rate {
    int32_t count = 0;  // 0 to 4095 when sent
    bool enabled = false;
    bool operator==(const Rate&) const = default;
};

struct RatePortSettings {
    Rate txHigh, txLow, rxHigh, rxLow;
    bool txDisregardPriority = false;
    bool rxDisregardPriority = false;
    // Empty: the classification bits go back as read (no option chosen on the page yet).
    std::optional<Priority> priority = Priority::None;
    bool operator==(const RatePortSettings&) const = default;
};

struct RateLimitSettings {
    bool flowControl = false;
    std::array<RatePortSettings, 5> ports{};
    bool operator==(const RateLimitSettings&) const = default;
};

RateLimitSettings DecodeRateLimit(const SwitchState& image);
// One row {mode, 0, 96}: registers 0..95 as read with the settings laid over them. Every count
// must be 0 to 4095 (ParseRate guarantees it; RateLimitRefusal finds one that is not).
RequestRow EncodeRateLimit(const RateLimitSettings& settings, const SwitchState& image,
                           int16_t mode);
// "Flow control", then per port n: "Port n TX high priority rate", "... enabled", the same
// for TX low, RX high and RX low, "Port n TX disregard priority", "Port n RX disregard
// priority", "Port n priority". Rates in exact Mbps ("100 Mbps", "0.032 Mbps").
Fields Describe(const RateLimitSettings& settings);

// The rate as the page shows it: whole Mbps, halves to even ("100" for 3125).
std::string MbpsText(int32_t count);
// Exact Mbps of a count with up to three decimals, without trailing zeros: "100", "0.032".
std::string ExactMbpsText(int32_t count);
// A typed rate in Mbps (0 to 131.04, blanks around it allowed) as a count, halves to even;
// false for anything else.
bool ParseRate(const std::string& text, int32_t& count);

// Which rate of a port.
enum class RateKind { TxHigh = 0, TxLow = 1, RxHigh = 2, RxLow = 3 };
// "TX high priority rate", "TX low priority rate", "RX high priority rate", "RX low priority rate".
std::string RateName(RateKind kind);
// Port 2: TX low priority rate "x" is not a number of Mbps from 0 to 131.04.
std::string RateRefusal(int port, RateKind kind, const std::string& text);

}  // namespace sw::model
