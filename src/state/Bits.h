// Bit and format helpers used by every page, the link and the files.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

int32_t SetBit(int32_t value, int bit);
int32_t ClearBit(int32_t value, int bit);
bool TestBit(int32_t value, int bit);
// Upper-case hexadecimal digits, padded to two; a negative value gives its 16-bit two's complement.
std::string HexByte(int32_t value);
double JoinWords(double high, double low);
// Set or clear one bit according to a flag.
int32_t PutBit(int32_t value, int bit, bool on);
// Nearest whole number, halves to even (the rounding used for every text or fraction conversion).
double RoundHalfEven(double value);

}  // namespace sw
