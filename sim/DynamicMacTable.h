// The addresses the switch has learned, served as input registers block by block: a read at
// offset 0 gives the status word and then entries from 0; a read at offset o > 0 gives entries
// from (o - 1) / 4 onward. Each entry is four registers: MAC bytes m4m5, m2m3, m0m1, then a word
// whose low byte holds the FID (bits 0-3), the port (bits 4-6, 5 = the controller itself) and a
// flag (bit 7) marking the controller's own address.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "RegisterBank.h"

namespace sw::sim {

inline constexpr int kDynamicCapacity = 1024;
inline constexpr int kCpuPort = 5;
inline constexpr uint16_t kTableEmpty = 0x1000;  // status word bit 12

struct MacEntry {
    std::array<uint8_t, 6> mac{};
    int port = 0;
    int fid = 0;
    bool own = false;  // the controller's own address (flag bit 7)
    std::array<uint16_t, 4> Registers() const;
};

class DynamicMacTable {
public:
    explicit DynamicMacTable(uint32_t seed);

    // Which ports are carrying traffic. Learned addresses of a port that stops carrying are
    // forgotten; a port that starts carrying learns its stations again.
    void Update(const std::array<bool, kPorts>& carrying, bool running);
    // Time passes: now and then a station ages out or comes back.
    void Advance(double seconds);

    // Status word: bit 12 when the table is empty, else (count - 1) * 3 in bits 0-11.
    uint16_t StatusWord() const;
    // Input registers from `offset`, `count` of them; nothing when the offset lies outside the
    // table (entries past the learned ones read as zero).
    std::optional<std::vector<uint16_t>> Read(int offset, int count) const;

    const std::vector<MacEntry>& Entries() const { return entries_; }

private:
    struct Station {
        MacEntry entry;
        bool present = true;  // not aged out
    };
    void Rebuild();

    std::mt19937 rng_;
    std::vector<Station> stations_;
    std::array<bool, kPorts> carrying_{};
    bool running_ = true;
    double sinceChurn_ = 0;
    std::vector<MacEntry> entries_;
};

}  // namespace sw::sim
