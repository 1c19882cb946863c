// CRC-16 of the switch's framing (reflected polynomial 0xA001, initial 0xFFFF), table driven.
#pragma once

#include <string>

#include "state/SwitchState.h"

namespace sw {

// Puts the tables back as they are built (a SwitchState holds them from its construction; no
// one needs to call this before using the link).
void BuildCrcTables(SwitchState& st);
// CRC of the first `length` bytes of `message`, left in TxCrcLow (sent first) and TxCrcHigh.
void complete_crc_tx(SwitchState& st, const std::string& message, long length);
// True when the last two bytes of `message` are the CRC of the bytes before them (low first).
// Leaves the computed CRC in RxCrcLow and RxCrcHigh.
bool check_crc(SwitchState& st, const std::string& message);
// Convenience: the message with its two CRC bytes appended.
std::string WithCrc(SwitchState& st, const std::string& message);

}  // namespace sw
