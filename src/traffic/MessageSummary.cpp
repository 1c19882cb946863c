#include "MessageSummary.h"

#include "link/Messages.h"

namespace sw {

namespace {

constexpr int kReadHolding = 3;
constexpr int kReadInput = 4;
constexpr int kWriteRegisters = 16;
constexpr int kExceptionFlag = 0x80;
constexpr int kLoaderAcceptsBlock = 0x4B;  // "K"
constexpr int kWakeUpStep = 101;
constexpr int kBlockStep = 102;

int Byte(const std::string& s, size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; }
int Word(const std::string& s, size_t i) { return Byte(s, i) * 256 + Byte(s, i + 1); }
std::string Num(int n) { return std::to_string(n); }

std::string Registers(int n) { return Num(n) + (n == 1 ? " register" : " registers"); }

// The poll step whose read request `body` (without CRC) is, or -1.
int PollStepOf(const std::string& body) {
    for (int step = 0; step <= 10; ++step)
        if (body == PollMessage(step, 0)) return step;
    return -1;
}

std::string RequestSummary(const LinkMessage& m) {
    const std::string& b = m.bytes;
    if (m.step == kBlockStep) return "download block " + Num(m.block) + " of " + Num(m.blocks);
    if (b == RestartCommand()) return "restart the controller into its loader";
    if (m.step == kWakeUpStep && b.size() == 1) return "wake the loader up";
    if (b.size() < 8) return {};
    const int unit = Byte(b, 0);
    const int function = Byte(b, 1);
    const int first = Word(b, 2);
    const int count = Word(b, 4);
    if (function == kReadHolding || function == kReadInput) {
        std::string s = "read " + Num(count) + (function == kReadInput ? " input" : "") +
                        (count == 1 ? " register" : " registers") + " from " + Num(first) +
                        ", unit " + Num(unit);
        const int step = function == kReadInput ? 15 : PollStepOf(b.substr(0, 6));
        if (step >= 0) s += " (" + StepSubject(step) + ")";
        return s;
    }
    if (function == kWriteRegisters) {
        std::string s = "write " + Registers(count) + " from " + Num(first);
        if (unit == 1) return s + " (Send)";
        if (unit == 2) return s + " (Save)";
        return s + ", unit " + Num(unit);
    }
    return {};
}

std::string LoaderAnswerSummary(const LinkMessage& m) {
    if (m.step == kWakeUpStep)
        return m.bytes.size() >= 2 ? "loader found, code " + Num(Byte(m.bytes, 1)) : "loader found";
    if (Byte(m.bytes, 0) == kLoaderAcceptsBlock) return "loader accepted";
    return "loader did not accept the block";
}

std::string ReplySummary(const LinkMessage& m) {
    const std::string& b = m.bytes;
    const int function = Byte(b, 1) & ~kExceptionFlag;
    const std::string what = function == kWriteRegisters ? "write" : "read";
    switch (m.verdict) {
        case LinkVerdict::Exception:
            return "unit " + Num(Byte(b, 0)) + " refused the " + what;
        case LinkVerdict::Reply:
            if (function == kWriteRegisters)
                return "wrote " + Registers(Word(b, 4)) + " from " + Num(Word(b, 2));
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
        case LinkVerdict::Reply:
            return "reply";
        case LinkVerdict::Exception: {
            const int code = Byte(m.bytes, 2);
            return "exception " + Num(code) + ": " + ExceptionMeaning(code);
        }
        case LinkVerdict::CrcError:
            return "CRC error";
        case LinkVerdict::TooShort:
            return "too short";
        case LinkVerdict::TooLong:
            return "too long";
        case LinkVerdict::Unexpected:
            return "unexpected";
        case LinkVerdict::NoReply:
            return "no reply within a second";
        case LinkVerdict::LoaderAnswer:
            return "loader answer";
    }
    return {};
}

std::string StepSubject(int step) {
    switch (step) {
        case 0:
            return "settings, first part";
        case 1:
            return "settings, second part";
        case 2:
            return "unit name";
        case 3:
            return "static MAC table";
        case 4:
            return "VLAN table";
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            return "MIB counters of port " + Num(step - 4);
        case 10:
            return "MIB totals";
        case 15:
            return "learned MAC addresses";
        case 20:
            return "the write";
        case 100:
            return "the restart";
        case kWakeUpStep:
            return "the loader";
        case kBlockStep:
            return "the block";
        default:
            return "step " + Num(step);
    }
}

std::string Summary(const LinkMessage& m) {
    return m.outgoing ? RequestSummary(m) : ReplySummary(m);
}

bool IsError(const LinkMessage& m) {
    switch (m.verdict) {
        case LinkVerdict::Request:
        case LinkVerdict::Reply:
            return false;
        case LinkVerdict::LoaderAnswer:
            return m.step == kBlockStep && Byte(m.bytes, 0) != kLoaderAcceptsBlock;
        default:
            return true;
    }
}

}  // namespace sw
