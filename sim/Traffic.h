// The traffic that passes the switch's ports, as the controller's counters see it. Each port has
// a receive and a transmit level (a share of its line rate) that wanders slowly; time turns the
// levels into bytes, packets, errors and collisions. Counters are reported as amounts since the
// previous read, the way the controller clears its chip counters when it reads them.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "RegisterBank.h"

namespace sw::sim {

inline constexpr int kCountersPerPort = 32;
inline constexpr uint32_t kCounterMax = 0x3FFFFFFF;  // 30 bits; bits 30 and 31 are flags

// What a port can carry right now.
struct PortCondition {
    bool carrying = false;  // linked, switched on and the switch running
    double bytesPerSecond = 0;
    bool fullDuplex = true;
};

class Traffic {
public:
    explicit Traffic(uint32_t seed);

    // Time passes: counters of carrying ports grow, levels wander once a second.
    void Advance(double seconds, const std::array<PortCondition, kPorts>& ports);
    // Amount counted by counter k of port p since its previous read (at most kCounterMax; the
    // rest stays for the next read). The counter is cleared by the read.
    uint32_t TakeCounter(int p, int k);
    // Dropped packets since the previous read: i = 0..4 received on port i+1, 5..9 transmitted on
    // port i-4 (at most 65535 per read).
    uint16_t TakeDrops(int i);
    // A restart of the controller clears its counters.
    void Clear();

    // A bad cable or a failing transceiver on port p: while it carries traffic, this many
    // received frames a second arrive damaged (CRC errors, with alignment and symbol errors and
    // fragments at a quarter of that each). 0, the default, is a healthy port.
    void SetErrorRate(int p, double perSecond);
    double ErrorRate(int p) const { return errorRate_.at(p); }

    // Levels as shares of the line rate, 0..1 (tests may fix them).
    void SetLevels(int p, double rx, double tx);
    double RxLevel(int p) const { return rxLevel_[p]; }
    double TxLevel(int p) const { return txLevel_[p]; }

private:
    void Wander();
    void Count(int p, double rxBytes, double txBytes, bool fullDuplex, double seconds);

    std::mt19937 rng_;
    std::array<double, kPorts> rxLevel_{}, txLevel_{};
    std::array<double, kPorts> errorRate_{};
    std::array<std::array<double, kCountersPerPort>, kPorts> pending_{};
    std::array<double, kTotalsCount> drops_{};
    double sinceWander_ = 0;
};

}  // namespace sw::sim
