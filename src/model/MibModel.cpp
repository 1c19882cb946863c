/*
 * Turns the switch image's MIB data into the rows of the MIB Counters page. MibRowName gives a
 * row's label, MibValue picks the matching high and low halves from MibCounters or MibTotals, and
 * MibCountText formats them for display. Rows 0..31 index the 32 counter arrays, and rows 32 and
 * 33 are the two dropped-packet totals.
 */
#include "model/MibModel.h"

namespace sw::model {

namespace {
const char* const kCounterNames[32] = {
    "RxLoPriorityByte",  "RxHiPriorityByte",   "RxUndersixePkt",
    "RxFragments",       "RxOversize",         "RxJabbers",
    "RxSymbolError",     "RxCRCError",         "RxAlignmentError",
    "RxControl8808Pkts", "RxPausePkts",        "RxBroadcast",
    "RxMulticast",       "RxUnicast",          "Rx64Octets",
    "Rx65to127Octets",   "Rx128to255Octets",   "Rx256to511Octets",
    "Rx512to1023Octets", "Rx1024to1522Octets", "TxLoPriorityByte",
    "TxHiPriorityByte",  "TxLateCollision",    "TxPausePkts",
    "TxBroadcastPkts",   "TxMulticastPkts",    "TxUnicastPkts",
    "TxDeferred",        "TxTotalCollision",   "TxExcessiveCollision",
    "TxSingleCollision", "TxMultipleCollision"};

// The whole number padded on the left with zeros to eight characters.
std::string Half(double value) {
    std::string text = std::to_string(static_cast<long long>(value));
    // Only widens: a number that already has eight digits or more is returned as is.
    if (text.size() < 8) text.insert(0, 8 - text.size(), '0');
    return text;
}
}  // namespace

std::string MibRowName(int row) {
    if (row >= 0 && row < 32) return kCounterNames[row];
    if (row == kRxDropRow) return "RxDroppedPackets";
    if (row == kTxDropRow) return "TxDroppedPackets";
    return "";
}

MibCount MibValue(const SwitchState& image, int port, int row) {
    // A port outside 0..4, like a row outside 0..33 below, gives an all-zero count rather than an
    // error.
    if (port < 0 || port > 4) return {};
    if (row >= 0 && row < 32) {
        const MibCounterEntry& c = image.MibCounters[port];
        return {c.High[row], c.Low[row]};
    }
    if (row == kRxDropRow) return {image.MibTotals[port].High, image.MibTotals[port].Low};
    // The transmit totals follow the five receive totals in MibTotals, hence index 5 + port.
    if (row == kTxDropRow) return {image.MibTotals[5 + port].High, image.MibTotals[5 + port].Low};
    return {};
}

// For example high 3 and low 12 give "0000000300000012".
std::string MibCountText(const MibCount& count) { return Half(count.high) + Half(count.low); }

}  // namespace sw::model
