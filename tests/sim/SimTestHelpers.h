// Small helpers for the simulator's tests: building requests and reading replies.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ModbusFrame.h"

namespace sw::sim::test {

inline std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

inline std::string ReadRequest(int address, int function, int start, int count) {
    return WithCrc(Bytes({address, function, start >> 8, start & 0xFF, count >> 8, count & 0xFF}));
}

inline std::string WriteRequest(int address, int start, const std::vector<uint16_t>& values) {
    std::string f = Bytes({address, 16, start >> 8, start & 0xFF, 0,
                           static_cast<int>(values.size()), static_cast<int>(2 * values.size())});
    for (uint16_t v : values) PutWord(f, v);
    return WithCrc(std::move(f));
}

// Register values of a read reply (function 3 or 4), empty when it is not one.
inline std::vector<uint16_t> ReplyRegisters(const std::string& reply) {
    std::vector<uint16_t> regs;
    if (reply.size() < 5 || !CrcOk(reply) || (ByteAt(reply, 1) & 0x80)) return regs;
    const size_t count = ByteAt(reply, 2) / 2;
    if (reply.size() != 5 + 2 * count) return regs;
    for (size_t i = 0; i < count; ++i) regs.push_back(WordAt(reply, 3 + 2 * i));
    return regs;
}

// Exception code of an exception reply, 0 when the reply is not one.
inline int ExceptionCode(const std::string& reply) {
    if (reply.size() != 5 || !CrcOk(reply) || !(ByteAt(reply, 1) & 0x80)) return 0;
    return ByteAt(reply, 2);
}

}  // namespace sw::sim::test
