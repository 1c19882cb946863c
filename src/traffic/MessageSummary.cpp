/*
 * Puts a link message into words for the traffic monitor and the trace file. Summary passes
 * outgoing messages to RequestSummary and incoming ones to ReplySummary, and both decode the
 * Modbus header with Byte and Word. VerdictText and StepSubject name the verdict and the link
 * step. IsError decides which rows are marked as faults. Messages that failed their checks get an
 * empty summary, so nothing beyond their length is read from them.
 */
#include "MessageSummary.h"

#include "link/Messages.h"
#include "link/Protocol.h"

namespace sw {

namespace {

// A read past the end gives 0, so a short or truncated message never indexes beyond its bytes.
int Byte(const std::string& s, size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; }
// Big-endian, as in the Modbus header: bytes 0x00 0x7D give 125.
int Word(const std::string& s, size_t i) { return Byte(s, i) * 256 + Byte(s, i + 1); }
std::string Num(int n) { return std::to_string(n); }

std::string Registers(int n) { return Num(n) + (n == 1 ? " register" : " registers"); }

// The poll step whose read request `body` (without CRC) is, or -1.
int PollStepOf(const std::string& body) {
    // Checks each poll step's request, as built by PollMessage(s, 0), until IsPollStep fails. The
    // first one equal to the six header bytes names the step.
    for (int s = step::kSettingsFirst; IsPollStep(s); ++s)
        if (body == PollMessage(s, 0)) return s;
    return -1;
}

std::string RequestSummary(const LinkMessage& m) {
    const std::string& b = m.bytes;
    // Download blocks are named from the step alone, before any header decoding, because a block's
    // bytes need not look like a Modbus request.
    if (m.step == step::kSendBlocks)
        return "download block " + Num(m.block) + " of " + Num(m.blocks);
    if (b == RestartCommand()) return "restart the controller into its loader";
    if (m.step == step::kWakeLoader && b.size() == 1) return "wake the loader up";
    // Fewer than eight bytes cannot hold the six-byte header plus its two-byte CRC, so there is
    // nothing to decode.
    if (b.size() < 8) return {};
    const int unit = Byte(b, 0);
    const int function = Byte(b, 1);
    const int first = Word(b, 2);
    const int count = Word(b, 4);
    if (function == kReadHoldingRegisters || function == kReadInputRegisters) {
        std::string s = "read " + Num(count) + (function == kReadInputRegisters ? " input" : "") +
                        (count == 1 ? " register" : " registers") + " from " + Num(first) +
                        ", unit " + Num(unit);
        // Every input-register read is put down to the learned MAC addresses. A holding-register
        // read is matched against the poll requests by its header.
        const int read =
            function == kReadInputRegisters ? step::kDynamicMac : PollStepOf(b.substr(0, 6));
        if (read >= 0) s += " (" + StepSubject(read) + ")";
        return s;
    }
    // Units 1 and 2 are labelled Send and Save; any other unit is shown by its number.
    if (function == kWriteMultipleRegisters) {
        std::string s = "write " + Registers(count) + " from " + Num(first);
        if (unit == 1) return s + " (Send)";
        if (unit == 2) return s + " (Save)";
        return s + ", unit " + Num(unit);
    }
    return {};
}

std::string LoaderAnswerSummary(const LinkMessage& m) {
    // The wake answer's second byte, when present, is shown as a code; a one-byte answer is just
    // "loader found".
    if (m.step == step::kWakeLoader)
        return m.bytes.size() >= 2 ? "loader found, code " + Num(Byte(m.bytes, 1)) : "loader found";
    if (Byte(m.bytes, 0) == kLoaderAccepted) return "loader accepted";
    return "loader did not accept the block";
}

std::string ReplySummary(const LinkMessage& m) {
    const std::string& b = m.bytes;
    // The exception bit is masked off, so an exception reply still says whether it refused a read
    // or a write.
    const int function = Byte(b, 1) & ~kExceptionBit;
    const std::string what = function == kWriteMultipleRegisters ? "write" : "read";
    switch (m.verdict) {
        case LinkVerdict::Exception:
            return "unit " + Num(Byte(b, 0)) + " refused the " + what;
        case LinkVerdict::Reply:
        case LinkVerdict::Superseded:  // its step is that of the request it answers
            // A write reply echoes the start address at byte 2 and the count at byte 4.
            if (function == kWriteMultipleRegisters)
                return "wrote " + Registers(Word(b, 4)) + " from " + Num(Word(b, 2));
            // A read reply's byte count is at byte 2, two bytes per register: a byte count of 250
            // gives "125 registers".
            return Registers(Byte(b, 2) / 2) + " (" + StepSubject(m.step) + ")";
        case LinkVerdict::LoaderAnswer:
            return LoaderAnswerSummary(m);
        case LinkVerdict::NoReply:
            return "waiting for " + StepSubject(m.step);
        default:
            return {};  // failed its checks: only its length is known
    }
}

}  // namespace

// These are the standard Modbus exception codes. Codes 7 and 9 and any other value fall to
// "unknown exception".
std::string ExceptionMeaning(int code) {
    switch (code) {
        case 1:
            return "illegal function";
        case 2:
            return "illegal data address";
        case 3:
            return "illegal data value";
        case 4:
            return "server device failure";
        case 5:
            return "acknowledge";
        case 6:
            return "server device busy";
        case 8:
            return "memory parity error";
        case 10:
            return "gateway path unavailable";
        case 11:
            return "gateway target device failed to respond";
        default:
            return "unknown exception";
    }
}

std::string VerdictText(const LinkMessage& m) {
    switch (m.verdict) {
        case LinkVerdict::Request:
            return "sent";
        case LinkVerdict::Exception: {
            // The exception code is the third byte of an exception reply.
            const int code = Byte(m.bytes, 2);
            return "exception " + Num(code) + ": " + ExceptionMeaning(code);
        }
        case LinkVerdict::NoReply:
            return "no reply within a second";
        case LinkVerdict::Superseded:
            return "superseded reply, not used";
        default:
            return VerdictName(m.verdict);
    }
}

std::string StepSubject(int s) {
    // Counter steps are numbered from port 1: kCountersPort1 + 2 gives "MIB counters of port 3".
    if (IsCountersStep(s)) return "MIB counters of port " + Num(s - step::kCountersPort1 + 1);
    switch (s) {
        case step::kSettingsFirst:
            return "settings, first part";
        case step::kSettingsSecond:
            return "settings, second part";
        case step::kUnitName:
            return "unit name";
        case step::kStaticMac:
            return "static MAC table";
        case step::kVlan:
            return "VLAN table";
        case step::kTotals:
            return "MIB totals";
        case step::kDynamicMac:
            return "learned MAC addresses";
        case step::kWrite:
            return "the write";
        case step::kRestart:
            return "the restart";
        case step::kWakeLoader:
            return "the loader";
        case step::kSendBlocks:
            return "the block";
        default:
            return "step " + Num(s);
    }
}

std::string Summary(const LinkMessage& m) {
    return m.outgoing ? RequestSummary(m) : ReplySummary(m);
}

bool IsError(const LinkMessage& m) {
    switch (m.verdict) {
        case LinkVerdict::Request:
        case LinkVerdict::Reply:
        case LinkVerdict::Superseded:
            return false;
        case LinkVerdict::LoaderAnswer:
            // A loader answer is a fault only while blocks are being sent and the block was not
            // accepted; the answer to the wake-up is never one.
            return m.step == step::kSendBlocks && Byte(m.bytes, 0) != kLoaderAccepted;
        default:
            // Every other verdict, such as an exception, no reply, a CRC error or a message that
            // is too short, too long or unexpected, counts as a fault.
            return true;
    }
}

}  // namespace sw
