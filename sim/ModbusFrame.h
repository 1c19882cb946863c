// Modbus RTU frame helpers of the simulated controller: CRC-16, words, exception replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sw::sim {

// Modbus function codes the controller knows.
inline constexpr uint8_t kReadHolding = 3;
inline constexpr uint8_t kReadInput = 4;
inline constexpr uint8_t kWriteCoils = 15;
inline constexpr uint8_t kWriteRegisters = 16;

// Exception codes.
inline constexpr uint8_t kIllegalFunction = 1;
inline constexpr uint8_t kIllegalAddress = 2;
inline constexpr uint8_t kIllegalValue = 3;
inline constexpr uint8_t kDeviceFailure = 4;

// CRC-16 of Modbus RTU (reflected polynomial 0xA001, initial 0xFFFF), computed bit by bit so it
// does not share code with the configuration tool it talks to.
uint16_t Crc16(std::string_view bytes);
// The frame with its CRC appended, low byte first.
std::string WithCrc(std::string frame);
// True when the frame is at least four bytes long and ends with the CRC of the bytes before it.
bool CrcOk(std::string_view frame);

// Big-endian word at byte offset i.
inline uint16_t WordAt(std::string_view s, size_t i) {
    return static_cast<uint16_t>((static_cast<uint8_t>(s[i]) << 8) |
                                 static_cast<uint8_t>(s[i + 1]));
}
inline void PutWord(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
}
inline uint8_t ByteAt(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// Exception reply: address, function + 128, code, CRC.
std::string ExceptionReply(uint8_t address, uint8_t function, uint8_t code);

}  // namespace sw::sim
