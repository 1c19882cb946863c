/*
 * Builds and checks Modbus RTU frames. `WithCrc` and `ExceptionReply` append the CRC low byte
 * first, and `CrcOk` recomputes it over all but the last two bytes to compare.
 */
#include "ModbusFrame.h"

namespace sw::sim {

uint16_t Crc16(std::string_view bytes) {
    uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

std::string WithCrc(std::string frame) {
    uint16_t crc = Crc16(frame);
    frame.push_back(static_cast<char>(crc & 0xFF));
    frame.push_back(static_cast<char>(crc >> 8));
    return frame;
}

bool CrcOk(std::string_view frame) {
    // Four bytes is the least a frame can hold: address, function and two CRC bytes.
    if (frame.size() < 4) return false;
    uint16_t crc = Crc16(frame.substr(0, frame.size() - 2));
    return ByteAt(frame, frame.size() - 2) == (crc & 0xFF) &&
           ByteAt(frame, frame.size() - 1) == (crc >> 8);
}

std::string ExceptionReply(uint8_t address, uint8_t function, uint8_t code) {
    std::string f;
    f.push_back(static_cast<char>(address));
    // Setting the high bit marks an exception; for example function 3 becomes 0x83.
    f.push_back(static_cast<char>(function | 0x80));
    f.push_back(static_cast<char>(code));
    return WithCrc(std::move(f));
}

}  // namespace sw::sim
