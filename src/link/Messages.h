// The bytes of the messages the link sends, and how far a received buffer has got towards the
// reply the current step expects. Pure functions: no port, no timers.
#pragma once

#include <cstdint>
#include <string>

#include "state/SwitchState.h"

namespace sw {

// A received message is unpacked into RxBytes; anything longer cannot be held and is dropped.
inline constexpr size_t kMaxReplyBytes = 301;

// The read request of poll step 0 to 10 or 15 (dynamic MAC table at `dynamicMacOffset`), without
// its CRC; empty for any other step.
std::string PollMessage(int step, int32_t dynamicMacOffset);

// Registers that the read of poll step 0 to 10 asks for; 0 for any other step.
int PollRegisterCount(int step);

// What the read of poll step 0 to 10 or 15 fetches, as the status line names it; empty for any
// other step.
std::string PollReadSubject(int step);

// A row can be written when its address byte is 1 or 2, its registers fit one message and
// every value is a 16-bit register value.
bool IsSendableRow(const RequestRow& row);

// The write message of a sendable row, without its CRC.
std::string WriteMessage(const RequestRow& row);

// The command that restarts the controller into its loader, CRC included.
std::string RestartCommand();

// The function code the current step's reply carries (3, 4 or 16), 0 while no Modbus reply is
// expected (download exchange, unknown step).
int ExpectedFunction(int commsStep);

enum class ReplyShape {
    Complete,  // exactly one reply for the current step with a valid CRC: decode it now
    Partial,   // still a proper beginning of such a reply: wait for the rest
    Other,     // anything else: ends with the line's ordinary silence
};

// The subject of a write request's acknowledgement: the command, the page on show or the
// settings file that the request came from.
std::string AckSubject(const SwitchState& st);

// Looks at the received bytes as a reply to `commsStep`. Uses the state's CRC tables (and leaves
// the computed CRC in RxCrcLow/RxCrcHigh).
ReplyShape ClassifyReply(SwitchState& st, const std::string& buffer, int commsStep);

}  // namespace sw
