// The MIB Counters page without widgets: 34 rows per port, the 32 counters the switch reports
// (accumulated on the PC) and the two dropped-packet totals.
#pragma once

#include <string>

#include "state/SwitchState.h"

namespace sw::model {

inline constexpr int kMibRows = 34;
inline constexpr int kRxDropRow = 32;  // MibTotals[port]
inline constexpr int kTxDropRow = 33;  // MibTotals[5 + port]

// "RxLoPriorityByte" ... "TxMultipleCollision", "RxDroppedPackets", "TxDroppedPackets".
std::string MibRowName(int row);

struct MibCount {
    double high = 0;  // value = high * 100000000 + low
    double low = 0;
    bool operator==(const MibCount&) const = default;
};
// Row `row` (0 to 33) of port `port` (0 to 4).
MibCount MibValue(const SwitchState& image, int port, int row);
// Sixteen digits: the high half, then the low half, each padded to eight with zeros.
std::string MibCountText(const MibCount& count);

}  // namespace sw::model
