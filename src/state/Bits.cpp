/*
 * Bit and number helpers on 32-bit values.
 */
#include "state/Bits.h"

#include <cmath>
#include <cstdio>

namespace sw {

int32_t SetBit(int32_t value, int bit) { return value | (int32_t{1} << bit); }

int32_t ClearBit(int32_t value, int bit) { return value & ~(int32_t{1} << bit); }

bool TestBit(int32_t value, int bit) { return (value >> bit) & 1; }

std::string HexByte(int32_t value) {
    // A negative value keeps its low 16 bits only, so -1 gives FFFF; other values print in full,
    // so 300 gives 12C.
    uint32_t v = value < 0 ? static_cast<uint32_t>(value) & 0xFFFFu : static_cast<uint32_t>(value);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    std::string s(buf);
    if (s.size() == 1) s.insert(s.begin(), '0');
    return s;
}

double JoinWords(double high, double low) { return high * 65536.0 + low; }

int32_t PutBit(int32_t value, int bit, bool on) {
    return on ? SetBit(value, bit) : ClearBit(value, bit);
}

// nearbyint follows the current rounding mode, which by default sends halves to even: 2.5 gives 2.
double RoundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace sw
