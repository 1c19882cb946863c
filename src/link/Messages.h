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

// How long a reply to `commsStep` is: the one rule, worked out from the request the step sent
// and the reply's own header, used by the receive path (ClassifyReply: is the reply complete?)
// and by the decoder (does it carry what the step reads?).
struct ReplyLength {
    static constexpr size_t kHeaderIncomplete = 0;
    static constexpr size_t kNotThisReply = static_cast<size_t>(-1);
    // The length of the frame `bytes` begin as a reply to the step: a refusal 5, a write
    // acknowledgement 8, a read 3 + its byte count + 2. kHeaderIncomplete while the bytes are
    // too few to tell; kNotThisReply when they do not begin a reply of the step's function (or
    // the step expects no Modbus reply).
    size_t frame = kHeaderIncomplete;
    // The fewest bytes the decoder needs from a message with this function byte at this step:
    // a poll read 3 + 2 x the registers asked for + 2, the first dynamic MAC block 7 (it must
    // hold the status word), a later block 5, a write acknowledgement 4, a refused write 5; 0 for
    // anything the step does not read. A shorter message counts as no reply at all.
    size_t needed = 0;
};
ReplyLength MeasureReply(const std::string& bytes, int commsStep, int32_t dynamicMacOffset);

enum class ReplyShape {
    Complete,  // exactly one reply for the current step with a valid CRC: decode it now
    Partial,   // still a proper beginning of such a reply: wait for the rest
    Other,     // anything else: ends with the line's ordinary silence
};

// The subject of a write request's acknowledgement: the command, the page on show or the
// settings file that the request came from.
std::string AckSubject(const SwitchState& st);

// The first bytes of a read or write request that tell what its reply must be: address,
// function, first register, register count.
inline constexpr size_t kRequestHeaderBytes = 6;

// The length of the whole plain (not refused) reply to the read or write `request` (its first
// kRequestHeaderBytes suffice); 0 for any other message.
size_t ReplyBytesFor(const std::string& request);

// Whether `reply` is the whole plain (not refused) reply to the read or write `request` (its
// first kRequestHeaderBytes suffice): the same address and function; for a read, a byte count of
// twice the registers asked for and nothing after them; for a write, its first register and
// count echoed. The CRC is not looked at.
bool AnswersRequest(const std::string& reply, const std::string& request);

// Looks at the received bytes as a reply to `commsStep` (MeasureReply's frame length). Uses the
// state's CRC tables (and leaves the computed CRC in RxCrcLow/RxCrcHigh).
ReplyShape ClassifyReply(SwitchState& st, const std::string& buffer, int commsStep);

}  // namespace sw
