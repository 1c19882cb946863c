/*
 * Turns each port's traffic levels and the time that passes into fractional counter amounts that
 * build up until they are read. Advance scales a carrying port's levels by its byte rate and the
 * elapsed time, and Count spreads those bytes over the port's 32 counters using fixed shares and a
 * mean packet size. Once per accumulated second, Wander nudges every level by a random step.
 * TakeCounter and TakeDrops hand out only whole units and keep the fraction, so small rates still
 * show up across several reads.
 */
#include "Traffic.h"

#include <algorithm>
#include <cmath>

namespace sw::sim {

namespace {

// Counter numbers of a port's 32.
enum : int {
    // The order here fixes each counter's number k as TakeCounter sees it; inserting or moving an
    // entry renumbers every counter after it.
    RxLoByte = 0,
    RxHiByte,
    RxUndersize,
    RxFragments,
    RxOversize,
    RxJabbers,
    RxSymbolError,
    RxCrcError,
    RxAlignmentError,
    RxControl,
    RxPause,
    RxBroadcast,
    RxMulticast,
    RxUnicast,
    Rx64,
    Rx65to127,
    Rx128to255,
    Rx256to511,
    Rx512to1023,
    Rx1024to1522,
    TxLoByte,
    TxHiByte,
    TxLateCollision,
    TxPause,
    TxBroadcast,
    TxMulticast,
    TxUnicast,
    TxDeferred,
    TxTotalCollision,
    TxExcessiveCollision,
    TxSingleCollision,
    TxMultipleCollision
};

// Converts bytes to packets: for example, 54,000 bytes count as 100 packets.
constexpr double kMeanPacketBytes = 540;
// The share of bytes counted in the high-priority byte counters; the remaining 0.82 goes to the
// low-priority ones.
constexpr double kHighPriorityShare = 0.18;

}  // namespace

Traffic::Traffic(uint32_t seed) : rng_(seed) {
    // The uplink (port 1) is busiest.
    rxLevel_ = {0.30, 0.12, 0.08, 0.20, 0.05};
    txLevel_ = {0.22, 0.18, 0.05, 0.15, 0.05};
}

void Traffic::SetLevels(int p, double rx, double tx) {
    rxLevel_.at(p) = std::clamp(rx, 0.0, 1.0);
    txLevel_.at(p) = std::clamp(tx, 0.0, 1.0);
}

void Traffic::SetErrorRate(int p, double perSecond) { errorRate_.at(p) = std::max(0.0, perSecond); }

void Traffic::Wander() {
    // The wander range of 0.01..0.75 is narrower than the 0..1 that SetLevels accepts, so a level
    // fixed at 0.9 comes back to at most 0.75 at the next wander.
    std::normal_distribution<double> step(0.0, 0.04);
    for (int p = 0; p < kPorts; ++p) {
        rxLevel_[p] = std::clamp(rxLevel_[p] + step(rng_), 0.01, 0.75);
        txLevel_[p] = std::clamp(txLevel_[p] + step(rng_), 0.01, 0.75);
    }
}

void Traffic::Advance(double seconds, const std::array<PortCondition, kPorts>& ports) {
    // Zero or negative time adds nothing and does not move the wander clock.
    if (seconds <= 0) return;
    for (int p = 0; p < kPorts; ++p) {
        const PortCondition& c = ports[p];
        if (!c.carrying) continue;
        double rx = rxLevel_[p], tx = txLevel_[p];
        // Only the local copies are scaled. For example, rx 0.9 and tx 0.3 become 0.75 and 0.25;
        // the stored levels keep their values.
        if (!c.fullDuplex && rx + tx > 1) {  // one medium for both directions
            rx /= rx + tx;
            tx = 1 - rx;
        }
        Count(p, rx * c.bytesPerSecond * seconds, tx * c.bytesPerSecond * seconds, c.fullDuplex,
              seconds);
    }
    sinceWander_ += seconds;
    // A long step wanders several times: 2.5 s gives two wanders and leaves 0.5 s for later.
    // Levels wander even when no port is carrying.
    while (sinceWander_ >= 1.0) {
        sinceWander_ -= 1.0;
        Wander();
    }
}

void Traffic::Count(int p, double rxBytes, double txBytes, bool fullDuplex, double seconds) {
    auto& c = pending_[p];
    const double rxPackets = rxBytes / kMeanPacketBytes, txPackets = txBytes / kMeanPacketBytes;
    c[RxLoByte] += rxBytes * (1 - kHighPriorityShare);
    c[RxHiByte] += rxBytes * kHighPriorityShare;
    // A healthy port receives no damaged frames; a port with an error rate does.
    const double damaged = errorRate_[p] * seconds;
    c[RxCrcError] += damaged;
    c[RxAlignmentError] += damaged / 4;
    c[RxSymbolError] += damaged / 4;
    c[RxFragments] += damaged / 4;
    // The cast shares (0.03+0.05+0.92) and the size bins (0.35+0.20+0.08+0.07+0.10+0.20) each add
    // up to every received packet.
    c[RxBroadcast] += rxPackets * 0.03;
    c[RxMulticast] += rxPackets * 0.05;
    c[RxUnicast] += rxPackets * 0.92;
    c[Rx64] += rxPackets * 0.35;
    c[Rx65to127] += rxPackets * 0.20;
    c[Rx128to255] += rxPackets * 0.08;
    c[Rx256to511] += rxPackets * 0.07;
    c[Rx512to1023] += rxPackets * 0.10;
    c[Rx1024to1522] += rxPackets * 0.20;
    c[TxLoByte] += txBytes * (1 - kHighPriorityShare);
    c[TxHiByte] += txBytes * kHighPriorityShare;
    c[TxBroadcast] += txPackets * 0.04;
    c[TxMulticast] += txPackets * 0.06;
    c[TxUnicast] += txPackets * 0.90;
    // Uses the stored levels, not the half-duplex-scaled bytes, so load exceeds 0.5 only when the
    // two levels sum to more than 1.
    const double load = (rxLevel_[p] + txLevel_[p]) / 2;
    if (fullDuplex) {
        // Flow control frames when the port is busy.
        if (load > 0.5) {
            c[RxPause] += rxPackets * 1e-3;
            c[TxPause] += txPackets * 1e-3;
        }
    } else {
        c[TxDeferred] += txPackets * 0.02;
        c[TxSingleCollision] += txPackets * 0.02;
        c[TxMultipleCollision] += txPackets * 0.01;
        c[TxTotalCollision] += txPackets * 0.04;
        c[TxLateCollision] += txPackets * 1e-5;
        c[TxExcessiveCollision] += txPackets * 1e-5;
    }
    // Packets are dropped only when the port is congested.
    if (load > 0.5) {
        // Receive drops go at p and transmit drops at kPorts+p, matching the numbering of
        // TakeDrops.
        drops_[p] += rxPackets * 1e-3;
        drops_[kPorts + p] += txPackets * 1e-3;
    }
}

uint32_t Traffic::TakeCounter(int p, int k) {
    double& v = pending_.at(p).at(k);
    // For example, v = 3.7 returns 3 and keeps 0.7. Anything above kCounterMax stays for the next
    // read. An out-of-range p or k throws std::out_of_range through at().
    const double whole = std::min(std::floor(v), static_cast<double>(kCounterMax));
    v -= whole;
    return static_cast<uint32_t>(whole);
}

uint16_t Traffic::TakeDrops(int i) {
    double& v = drops_.at(i);
    // Same whole-and-remainder split as TakeCounter, capped at 65535 per read.
    const double whole = std::min(std::floor(v), 65535.0);
    v -= whole;
    return static_cast<uint16_t>(whole);
}

// Levels, error rates, the random generator and the wander clock are left as they are.
void Traffic::Clear() {
    for (auto& port : pending_) port.fill(0);
    drops_.fill(0);
}

}  // namespace sw::sim
