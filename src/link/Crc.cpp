/*
 * Computes the switch's table-driven CRC-16, starting both halves at 255. RunCrc feeds each byte
 * through the two tables. complete_crc_tx, check_crc and WithCrc leave their results in the
 * state's Tx or Rx CRC fields.
 */
#include "link/Crc.h"

#include <algorithm>
#include <cstdint>

namespace sw {

void BuildCrcTables(SwitchState& st) {
    st.CrcTableLow = kCrcTableLow;
    st.CrcTableHigh = kCrcTableHigh;
}

namespace {
void RunCrc(const SwitchState& st, const std::string& message, size_t length, int& low, int& high) {
    low = 255;
    high = 255;
    for (size_t k = 0; k < length; ++k) {
        // Each byte XORed with the running low half picks the table row for both new halves.
        int i = low ^ static_cast<uint8_t>(message[k]);
        low = high ^ st.CrcTableLow[i];
        high = st.CrcTableHigh[i];
    }
}
}  // namespace

void complete_crc_tx(SwitchState& st, const std::string& message, long length) {
    // A negative length counts as zero, and one past the end is cut to the message size: length 10
    // on 6 bytes covers all 6.
    if (length < 0) length = 0;
    size_t n = std::min(static_cast<size_t>(length), message.size());
    RunCrc(st, message, n, st.TxCrcLow, st.TxCrcHigh);
}

bool check_crc(SwitchState& st, const std::string& message) {
    if (message.size() < 2) return false;
    // The CRC covers all but the last two bytes, which carry it low byte first.
    RunCrc(st, message, message.size() - 2, st.RxCrcLow, st.RxCrcHigh);
    return static_cast<uint8_t>(message[message.size() - 2]) == st.RxCrcLow &&
           static_cast<uint8_t>(message[message.size() - 1]) == st.RxCrcHigh;
}

std::string WithCrc(SwitchState& st, const std::string& message) {
    complete_crc_tx(st, message, static_cast<long>(message.size()));
    std::string out = message;
    out.push_back(static_cast<char>(st.TxCrcLow));
    out.push_back(static_cast<char>(st.TxCrcHigh));
    return out;
}

}  // namespace sw
