/*
 * Accumulates bytes and cuts complete requests at the length the function byte implies. A request
 * it cannot size stays buffered until `Silence` hands it out whole.
 */
#include "RequestFramer.h"

#include <cstdint>

namespace sw::sim {

std::vector<std::string> RequestFramer::Feed(const std::string& bytes) {
    buffer_ += bytes;
    std::vector<std::string> out;
    while (buffer_.size() >= 2) {
        const uint8_t function = static_cast<uint8_t>(buffer_[1]);
        size_t need = 0;
        // Eight bytes: address, function, two 16-bit fields and the CRC.
        if (function >= 3 && function <= 6) {
            need = 8;
        } else if (function == 15 || function == 16) {
            if (buffer_.size() < 7) break;
            // Byte 6 is the data byte count; for example, writing two registers gives count 4, so
            // 13 bytes.
            need = 9 + static_cast<uint8_t>(buffer_[6]);
        } else {
            // An unknown function holds back everything buffered behind it until silence.
            break;  // unknown length: wait for silence
        }
        if (buffer_.size() < need) break;
        out.push_back(buffer_.substr(0, need));
        buffer_.erase(0, need);
    }
    return out;
}

std::string RequestFramer::Silence() {
    std::string rest;
    rest.swap(buffer_);
    return rest;
}

}  // namespace sw::sim
