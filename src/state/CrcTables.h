// The lookup tables of the link's CRC-16 (reflected polynomial 0xA001), computed by the
// compiler: every SwitchState holds them from its construction, so no message can be framed or
// checked before they exist.
#pragma once

#include <array>
#include <cstdint>

namespace sw {

inline constexpr uint16_t kCrcPolynomial = 0xA001;

// The table of the low (high == false) or high CRC bytes for each byte value.
constexpr std::array<uint8_t, 256> MakeCrcTable(bool high) {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ kCrcPolynomial)
                            : static_cast<uint16_t>(crc >> 1);
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(high ? crc >> 8 : crc & 0xFF);
    }
    return table;
}

inline constexpr std::array<uint8_t, 256> kCrcTableLow = MakeCrcTable(false);
inline constexpr std::array<uint8_t, 256> kCrcTableHigh = MakeCrcTable(true);

}  // namespace sw
