/*
 * Builds the request frames the link sends and measures received bytes against the reply the
 * current step expects. Poll steps 0 to 10 come from kPollReads indexed by step, step 15 reads
 * input registers from the dynamic MAC offset, and step 20 writes one request-table row. Only the
 * restart command carries its CRC from here; the others are returned without it. MeasureReply's
 * frame length drives ClassifyReply's completeness check, its needed length tells the decoder how
 * much a message must hold, and ReplyBytesFor and AnswersRequest match a reply against the request
 * it should answer.
 */
#include "link/Messages.h"

#include "link/Crc.h"
#include "link/Protocol.h"
#include "state/RegisterMap.h"

namespace sw {

namespace {

// One poll read: the address byte, function code, first register and register count that
// ReadRequest puts on the line.
struct PollRead {
    int address;
    int function;
    int firstRegister;
    int registers;
};

// Every poll read uses function 3; only the unit-name read passes an address other than
// kPollAddress.
constexpr PollRead Read(int firstRegister, int registers, int address = kPollAddress) {
    return {address, kReadHoldingRegisters, firstRegister, registers};
}
// `port` counts from 0, so Counters(0) is the read of step 5 (port 1).
constexpr PollRead Counters(int port) {
    return Read(reg::CountersBase(port), reg::kCountersPerPort);
}

// Steps 0 to 10 of the poll cycle, in step order.
constexpr PollRead kPollReads[] = {
    Read(reg::kSettingsStart, kMaxReadRegisters),  // main settings, first part
    Read(reg::kSettingsStart + kMaxReadRegisters,  // main settings, second part
         reg::kSettingsReadCount - kMaxReadRegisters),
    Read(reg::kUnitNameStart, reg::kUnitNameCount, kUnitNameAddress),
    Read(reg::kStaticMacStart, reg::kStaticMacReadCount),
    Read(reg::kVlanStart, reg::kVlanReadCount),
    Counters(0),
    Counters(1),
    Counters(2),
    Counters(3),
    Counters(4),
    Read(reg::kTotalsStart, reg::kTotalsCount),
};
// The table is indexed directly by step number, so it must hold exactly one entry for each of
// steps 0 to 10.
static_assert(std::size(kPollReads) == step::kTotals + 1);

// Write rows of the Overview up to this many registers are the unit name's.
constexpr int kLongestUnitNameRow = 19;

// Keeps only the low 8 bits, so callers pass whole values and shift for the high byte.
void PutByte(std::string& s, int value) { s.push_back(static_cast<char>(value & 0xFF)); }

// Register number and count go high byte first; e.g. first 125, count 34 gives 00 7D 00 22 after
// the address and function bytes.
std::string ReadRequest(int address, int function, int32_t first, int count) {
    std::string m;
    PutByte(m, address);
    PutByte(m, function);
    PutByte(m, first >> 8);
    PutByte(m, first);
    PutByte(m, count >> 8);
    PutByte(m, count);
    return m;
}

}  // namespace

// For step 15 the offset itself is the first register of the input-register read, so each block
// starts where the last one left off.
std::string PollMessage(int step, int32_t dynamicMacOffset) {
    if (IsPollStep(step)) {
        const PollRead& r = kPollReads[step];
        return ReadRequest(r.address, r.function, r.firstRegister, r.registers);
    }
    if (step == step::kDynamicMac)
        return ReadRequest(kPollAddress, kReadInputRegisters, dynamicMacOffset,
                           reg::kDynamicMacBlock);
    return {};
}

// Step 15 reads by a fixed block size, not from kPollReads, so it reports 0 here.
int PollRegisterCount(int step) { return IsPollStep(step) ? kPollReads[step].registers : 0; }

std::string PollReadSubject(int step) {
    switch (step) {
        case step::kSettingsFirst:
            return "GENERAL SETTINGS PART 1";
        case step::kSettingsSecond:
            return "GENERAL SETTINGS PART 2";
        case step::kUnitName:
            return "UNIT NAME";
        case step::kStaticMac:
            return "STATIC MAC SETTINGS";
        case step::kVlan:
            return "VLAN SETTINGS";
        // Steps 5 to 9 share one text; e.g. step 7 gives "PORT 3 MIB COUNTERS".
        case step::kCountersPort1:
        case step::kCountersPort1 + 1:
        case step::kCountersPort1 + 2:
        case step::kCountersPort1 + 3:
        case step::kCountersPort5:
            return "PORT " + std::to_string(step - step::kCountersPort1 + 1) + " MIB COUNTERS";
        case step::kTotals:
            return "MIB TOTALS";
        case step::kDynamicMac:
            return "DYNAMIC MAC TABLE";
        default:
            return "";
    }
}

// Mode doubles as the address byte, so only the send and save modes are accepted; only the first
// Count values of Data are checked.
bool IsSendableRow(const RequestRow& row) {
    if (row.Mode != kModeSend && row.Mode != kModeSave) return false;
    if (row.Start < 0 || row.Start > kMaxRegisterNumber) return false;
    if (row.Count < 1 || row.Count > kMaxWriteRegisters) return false;
    for (int i = 0; i < row.Count; ++i)
        if (row.Data[i] < 0 || row.Data[i] > kMaxRegisterValue) return false;
    return true;
}

// Count is at most 127 here, so the register count's high byte is always 0 and the byte count 2 ×
// Count fits one byte; e.g. 3 registers give 7 + 6 = 13 bytes, 15 with the CRC reserved.
std::string WriteMessage(const RequestRow& row) {
    std::string m;
    m.reserve(kWriteRequestHeaderBytes + 2 * row.Count + kCrcBytes);
    PutByte(m, row.Mode);
    PutByte(m, kWriteMultipleRegisters);
    PutByte(m, row.Start >> 8);
    PutByte(m, row.Start);
    PutByte(m, 0);
    PutByte(m, row.Count);
    PutByte(m, 2 * row.Count);
    for (int i = 0; i < row.Count; ++i) {
        PutByte(m, row.Data[i] >> 8);
        PutByte(m, row.Data[i]);
    }
    return m;
}

// Copies the whole constant array, CRC included, so the caller must not add another CRC.
std::string RestartCommand() {
    return std::string(reinterpret_cast<const char*>(kRestartCommand), sizeof kRestartCommand);
}

std::string AckSubject(const SwitchState& st) {
    const RequestRow& row = st.RequestTable[0];
    // A one-register row is a command: the switch status register means start, any other register
    // is taken as a port power register, and its port is counted from kPortPower.
    if (row.Count == 1) {
        if (row.Start == reg::kSwitchStatus) return "START COMMAND";
        // Wide arithmetic: a row refused as unsendable may hold any start register.
        const int64_t port = reg::PortOfRegister(int64_t{row.Start} - reg::kPortPower);
        return "PORT " + std::to_string(port + 1) +
               (row.Data[0] == reg::kPortOffValue ? " OFF" : " ON") + " COMMAND";
    }
    // Requests of fewer than four rows are named by the page on show; longer ones by
    // RequestFileName.
    if (st.RequestCount < 4) {
        switch (st.CurrentPage) {
            case kOverviewPage:
                // The unit name is 18 registers, the general settings 96.
                return row.Count > kLongestUnitNameRow ? "GENERAL SETTINGS" : "NEW UNIT NAME";
            case kVlanPage:
                return "VLAN SETTINGS";
            case kRateLimitPage:
                return "RATE LIMIT SETTINGS";
            case kMirroringPage:
                return "MIRRORING SETTINGS";
            case kStaticMacPage:
                return "STATIC MAC SETTINGS";
            default:
                return "";
        }
    }
    return st.RequestFileName;
}

// The download steps and any unknown step give 0, which FrameLength treats as "no reply of this
// step".
int ExpectedFunction(int commsStep) {
    if (IsPollStep(commsStep)) return kReadHoldingRegisters;
    if (commsStep == step::kDynamicMac) return kReadInputRegisters;
    if (commsStep == step::kWrite) return kWriteMultipleRegisters;
    return 0;
}

namespace {

// The frame length part of MeasureReply.
size_t FrameLength(const std::string& bytes, int expected) {
    // Keyed on the function the step expects: a refusal of that function is 5 bytes, a write
    // acknowledgement 8, a read 3 + its byte count + 2; e.g. a byte count of 250 gives 255.
    if (expected == 0 || bytes.empty()) return ReplyLength::kNotThisReply;
    if (bytes.size() < 2) return ReplyLength::kHeaderIncomplete;  // the address byte alone
    const int function = static_cast<uint8_t>(bytes[1]);
    if (function == (expected | kExceptionBit)) return kExceptionReplyBytes;
    if (function != expected) return ReplyLength::kNotThisReply;
    if (expected == kWriteMultipleRegisters) return kWriteReplyBytes;
    if (bytes.size() < 3) return ReplyLength::kHeaderIncomplete;
    return kReadHeaderBytes + static_cast<uint8_t>(bytes[2]) + kCrcBytes;
}

// The needed part of MeasureReply: by the message's function, refusal or not.
size_t NeededLength(const std::string& bytes, int commsStep, int32_t dynamicMacOffset) {
    // Unlike FrameLength, this is keyed on the received function byte with the exception bit
    // masked off, so a refused read still needs its full read length.
    if (bytes.size() < 2) return 0;
    const bool refusal = static_cast<uint8_t>(bytes[1]) & kExceptionBit;
    switch (static_cast<uint8_t>(bytes[1]) & kFunctionMask) {
        case kReadHoldingRegisters:
            if (!IsPollStep(commsStep)) return 0;
            // E.g. step 0 asks for 125 registers, so at least 3 + 250 + 2 = 255 bytes.
            return kReadHeaderBytes + 2 * PollRegisterCount(commsStep) + kCrcBytes;
        case kReadInputRegisters:
            if (commsStep != step::kDynamicMac) return 0;
            // The first block starts with the table's status word.
            return kReadHeaderBytes + (dynamicMacOffset == 0 ? 2 : 0) + kCrcBytes;
        case kWriteMultipleRegisters:
            // A refusal carries its exception code; an acknowledgement is read no further than
            // its function byte.
            return refusal ? kExceptionReplyBytes : 2 + kCrcBytes;
        default:
            return 0;
    }
}

}  // namespace

ReplyLength MeasureReply(const std::string& bytes, int commsStep, int32_t dynamicMacOffset) {
    return {FrameLength(bytes, ExpectedFunction(commsStep)),
            NeededLength(bytes, commsStep, dynamicMacOffset)};
}

namespace {

// After the address and function bytes, a request names its first register and count (2 bytes
// each), which a write's acknowledgement echoes.
constexpr size_t kRangeAt = 2, kRangeBytes = 4;

// Reads bytes 4 and 5 of the request; callers first make sure it has kRequestHeaderBytes.
size_t RequestedRegisters(const std::string& request) {
    return static_cast<uint8_t>(request[kRangeAt + 2]) * 256u +
           static_cast<uint8_t>(request[kRangeAt + 3]);
}

}  // namespace

size_t ReplyBytesFor(const std::string& request) {
    if (request.size() < kRequestHeaderBytes) return 0;
    switch (static_cast<uint8_t>(request[1])) {
        case kReadHoldingRegisters:
        case kReadInputRegisters:
            // E.g. a request for 34 registers expects 3 + 68 + 2 = 73 bytes.
            return kReadHeaderBytes + 2 * RequestedRegisters(request) + kCrcBytes;
        case kWriteMultipleRegisters:
            return kWriteReplyBytes;
        default:
            return 0;
    }
}

// The exact length check comes first, so the byte comparisons below never run past either string.
bool AnswersRequest(const std::string& reply, const std::string& request) {
    const size_t expected = ReplyBytesFor(request);
    if (expected == 0 || reply.size() != expected) return false;
    if (reply.compare(0, kRangeAt, request, 0, kRangeAt) != 0) return false;
    if (static_cast<uint8_t>(request[1]) == kWriteMultipleRegisters)
        return reply.compare(kRangeAt, kRangeBytes, request, kRangeAt, kRangeBytes) == 0;
    // A read reply's byte count must equal twice the registers asked for.
    return static_cast<uint8_t>(reply[2]) == 2 * RequestedRegisters(request);
}

// Complete only when the buffer is exactly one frame long and its CRC matches; a longer buffer or
// a bad CRC is Other and waits for the line's silence.
ReplyShape ClassifyReply(SwitchState& st, const std::string& buffer, int commsStep) {
    // The frame length does not depend on the dynamic MAC offset.
    const size_t total = MeasureReply(buffer, commsStep, 0).frame;
    if (total == ReplyLength::kNotThisReply) return ReplyShape::Other;
    if (total == ReplyLength::kHeaderIncomplete) return ReplyShape::Partial;
    if (buffer.size() < total) return ReplyShape::Partial;
    if (buffer.size() == total && check_crc(st, buffer)) return ReplyShape::Complete;
    return ReplyShape::Other;
}

}  // namespace sw
