#include "link/Messages.h"

#include "link/Crc.h"

namespace sw {

namespace {

struct PollRead {
    int address;
    int function;
    int firstRegister;
    int registers;
};

// Steps 0 to 10 of the poll cycle.
constexpr PollRead kPollReads[] = {
    {1, 3, 0, 125},   // 0: main settings, first part
    {1, 3, 125, 34},  // 1: main settings, second part
    {2, 3, 110, 18},  // 2: unit name (address 2)
    {1, 3, 160, 34},  // 3: static MAC table
    {1, 3, 256, 34},  // 4: VLAN table
    {1, 3, 350, 64},  // 5-9: MIB counters of ports 1 to 5
    {1, 3, 414, 64}, {1, 3, 478, 64}, {1, 3, 542, 64},
    {1, 3, 606, 64}, {1, 3, 670, 10},  // 10: totals
};

void PutByte(std::string& s, int value) { s.push_back(static_cast<char>(value & 0xFF)); }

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

std::string PollMessage(int step, int32_t dynamicMacOffset) {
    if (step >= 0 && step <= 10) {
        const PollRead& r = kPollReads[step];
        return ReadRequest(r.address, r.function, r.firstRegister, r.registers);
    }
    if (step == 15) return ReadRequest(1, 4, dynamicMacOffset, 125);
    return {};
}

int PollRegisterCount(int step) { return step >= 0 && step <= 10 ? kPollReads[step].registers : 0; }

std::string PollReadSubject(int step) {
    switch (step) {
        case 0:
            return "GENERAL SETTINGS PART 1";
        case 1:
            return "GENERAL SETTINGS PART 2";
        case 2:
            return "UNIT NAME";
        case 3:
            return "STATIC MAC SETTINGS";
        case 4:
            return "VLAN SETTINGS";
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            return "PORT " + std::to_string(step - 4) + " MIB COUNTERS";
        case 10:
            return "MIB TOTALS";
        case 15:
            return "DYNAMIC MAC TABLE";
        default:
            return "";
    }
}

bool IsSendableRow(const RequestRow& row) {
    if (row.Mode != 1 && row.Mode != 2) return false;
    if (row.Start < 0 || row.Start > 65535) return false;
    if (row.Count < 1 || row.Count > 127) return false;
    for (int i = 0; i < row.Count; ++i)
        if (row.Data[i] < 0 || row.Data[i] > 65535) return false;
    return true;
}

std::string WriteMessage(const RequestRow& row) {
    std::string m;
    m.reserve(9 + 2 * row.Count);
    PutByte(m, row.Mode);
    PutByte(m, 16);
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

std::string RestartCommand() {
    static const unsigned char bytes[] = {0x01, 0x0F, 0x00, 0x00, 0x00, 0x20, 0x04,
                                          0xAA, 0x55, 0x55, 0xAA, 0x4A, 0x6F};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string AckSubject(const SwitchState& st) {
    const RequestRow& row = st.RequestTable[0];
    if (row.Count == 1) {
        if (row.Start == 1) return "START COMMAND";
        // Wide arithmetic: a row refused as unsendable may hold any start register.
        return "PORT " + std::to_string((int64_t{row.Start} - 29) / 16 + 1) +
               (row.Data[0] == 136 ? " OFF" : " ON") + " COMMAND";
    }
    if (st.RequestCount < 4) {
        switch (st.CurrentPage) {
            case 0:
                return row.Count > 19 ? "GENERAL SETTINGS" : "NEW UNIT NAME";
            case 1:
                return "VLAN SETTINGS";
            case 2:
                return "RATE LIMIT SETTINGS";
            case 3:
                return "MIRRORING SETTINGS";
            case 5:
                return "STATIC MAC SETTINGS";
            default:
                return "";
        }
    }
    return st.RequestFileName;
}

int ExpectedFunction(int commsStep) {
    if (commsStep >= 0 && commsStep <= 10) return 3;
    if (commsStep == 15) return 4;
    if (commsStep == 20) return 16;
    return 0;
}

ReplyShape ClassifyReply(SwitchState& st, const std::string& buffer, int commsStep) {
    const int expected = ExpectedFunction(commsStep);
    if (expected == 0 || buffer.empty()) return ReplyShape::Other;
    if (buffer.size() < 2) return ReplyShape::Partial;  // the address byte alone

    const int function = static_cast<uint8_t>(buffer[1]);
    size_t total = 0;
    if (function == (expected | 0x80)) {
        total = 5;  // address, function, exception code, CRC
    } else if (function != expected) {
        return ReplyShape::Other;
    } else if (expected == 16) {
        total = 8;  // address, function, first register, count, CRC
    } else {
        if (buffer.size() < 3) return ReplyShape::Partial;
        total = 3 + static_cast<uint8_t>(buffer[2]) + 2;
    }
    if (buffer.size() < total) return ReplyShape::Partial;
    if (buffer.size() == total && check_crc(st, buffer)) return ReplyShape::Complete;
    return ReplyShape::Other;
}

}  // namespace sw
