// MIB counters, drop totals and the dynamic MAC table as the controller serves them.
#include <gtest/gtest.h>

#include <map>

#include "SimCore.h"
#include "SimTestHelpers.h"

namespace sw::sim {
namespace {

using namespace sw::sim::test;
using std::chrono::milliseconds;

// One decoded counter: an amount of up to 30 bits and the valid flag.
struct Counter {
    uint32_t amount;
    bool valid;
};

// The 32 counters of port p (0-4), decoded from one read of its 64 registers.
std::vector<Counter> ReadPort(SimCore& core, int p) {
    // Each port has its own range of registers from kMibFirst; port p starts kMibPerPort registers
    // after port p - 1.
    const auto regs =
        ReplyRegisters(core.Handle(ReadRequest(1, 3, kMibFirst + kMibPerPort * p, 64)));
    std::vector<Counter> out;
    // An exception or a short reply gives an empty vector, so callers check the size before
    // indexing.
    if (regs.size() != 64) return out;
    for (int k = 0; k < 32; ++k) {
        const uint16_t low = regs[2 * k], high = regs[2 * k + 1];
        // Bits 0 to 13 of the high word are the upper bits of the amount, and bit 14 is the valid
        // flag. For example, low 0x1234 with high 0x4002 gives amount 0x21234, valid.
        out.push_back({static_cast<uint32_t>((high & 0x3FFF) << 16 | low), (high & 0x4000) != 0});
    }
    return out;
}

TEST(SimMib, CountsAreAmountsSinceThePreviousRead) {
    SimCore core;
    // SetLevels takes a port and its receive and transmit levels as fractions of the line rate.
    core.TrafficModel().SetLevels(0, 0.4, 0.2);
    ReadPort(core, 0);  // clears what start-up counted
    core.Advance(milliseconds(1000));
    const auto first = ReadPort(core, 0);
    ASSERT_EQ(first.size(), 32u);
    // 100 Mbps = 12.5 MB/s; the level may wander once within the second.
    const double rx = first[0].amount + first[1].amount, tx = first[20].amount + first[21].amount;
    EXPECT_NEAR(rx, 0.4 * 12.5e6, 0.1 * 12.5e6);
    EXPECT_NEAR(tx, 0.2 * 12.5e6, 0.1 * 12.5e6);
    EXPECT_LT(rx, 10000000) << "a second's worth stays below what the tool ignores";
    // Read straight after the first read, every counter must be zero, because a read clears what
    // it returns.
    const auto again = ReadPort(core, 0);
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(again[k].amount, 0u) << "counter " << k << " was cleared by the read";
        EXPECT_TRUE(again[k].valid) << "counter " << k;
    }
}

TEST(SimMib, TenMegabitPortCountsATenthAndHalfDuplexCollides) {
    SimCore core;
    // All ports get the same level, and each is read once to clear its start-up counts.
    for (int p = 0; p < kPorts; ++p) core.TrafficModel().SetLevels(p, 0.5, 0.5);
    for (int p = 0; p < kPorts; ++p) ReadPort(core, p);
    core.Advance(milliseconds(900));
    const auto fast = ReadPort(core, 0), half = ReadPort(core, 2), slow = ReadPort(core, 3);
    const double fastRx = fast[0].amount + fast[1].amount, slowRx = slow[0].amount + slow[1].amount;
    // Port 4 runs at 10 Mbps and port 1 at 100 Mbps, so it should count about a tenth as much.
    EXPECT_NEAR(slowRx / fastRx, 0.1, 0.03);
    // Counter 28 counts collisions; port 3 is at half duplex.
    EXPECT_EQ(fast[28].amount, 0u) << "no collisions at full duplex";
    EXPECT_GT(half[28].amount, 0u) << "collisions on the half-duplex port";
}

TEST(SimMib, ValidFlagFollowsThePortSwitch) {
    SimCore core;
    core.Advance(milliseconds(500));
    // 136 switches port 2 off: its counters read zero with the valid flag clear.
    core.Handle(WriteRequest(1, PortControl(1), {136}));
    for (const auto& c : ReadPort(core, 1)) {
        EXPECT_FALSE(c.valid);
        EXPECT_EQ(c.amount, 0u);
    }
    // Nothing plugged in, or the switch stopped: counted as nothing, still valid.
    core.Set(kStatus, 0x0006);
    core.Advance(milliseconds(500));
    // Each port is read once to clear it, then read again after 500 ms of the stopped switch.
    for (int p : {0, 4}) {
        ReadPort(core, p);
        core.Advance(milliseconds(500));
        for (const auto& c : ReadPort(core, p)) {
            EXPECT_TRUE(c.valid);
            EXPECT_EQ(c.amount, 0u);
        }
    }
}

TEST(SimMib, LongUnreadCountsStopAtThirtyBitsAndCarryOver) {
    SimCore core;
    core.TrafficModel().SetLevels(0, 0.75, 0.75);
    // 0.75 of 12.5 MB/s over 200 s is about 1.9 GB, more than one counter reading can carry.
    core.Advance(milliseconds(200000));  // ~1.5 GB received unread
    const auto first = ReadPort(core, 0);
    // The first read is capped at kCounterMax, and whatever is left over is returned by the next
    // read.
    EXPECT_EQ(first[0].amount, kCounterMax);
    EXPECT_TRUE(first[0].valid);
    EXPECT_GT(ReadPort(core, 0)[0].amount, 0u) << "the rest comes with the next read";
}

TEST(SimMib, ReadingOneHalfTakesTheCounterOnce) {
    SimCore core;
    core.TrafficModel().SetLevels(0, 0.5, 0.5);
    ReadPort(core, 0);
    core.Advance(milliseconds(500));
    // Reading only the low register takes the whole counter.
    const auto low = ReplyRegisters(core.Handle(ReadRequest(1, 3, kMibFirst, 1)));
    ASSERT_EQ(low.size(), 1u);
    EXPECT_GT(low[0], 0);
    const auto both = ReplyRegisters(core.Handle(ReadRequest(1, 3, kMibFirst, 2)));
    // The low half now reads 0, and the high half holds only the valid flag, 0x4000.
    EXPECT_EQ(both, (std::vector<uint16_t>{0, 0x4000}));
}

TEST(SimMib, DamagedFramesOnlyOnThePortGivenAnErrorRate) {
    SimCore core;
    for (int p = 0; p < kPorts; ++p) core.TrafficModel().SetLevels(p, 0.3, 0.3);
    // SetErrorRate takes a zero-based port and a rate. Port 4 also gets a rate, but it is switched
    // off right after, so it counts nothing.
    core.TrafficModel().SetErrorRate(1, 40);
    core.TrafficModel().SetErrorRate(3, 40);
    core.Handle(WriteRequest(1, PortControl(3), {136}));  // port 4 switched off: carries nothing
    for (int p = 0; p < kPorts; ++p) ReadPort(core, p);
    for (int s = 0; s < 10; ++s) core.Advance(milliseconds(1000));
    const auto bad = ReadPort(core, 1);
    ASSERT_EQ(bad.size(), 32u);
    // After 10 s at rate 40 there are about 400 CRC errors, 40 per second, and about 100 each of
    // alignment errors, symbol errors and fragments.
    EXPECT_NEAR(bad[7].amount, 400, 1) << "CRC errors";
    EXPECT_NEAR(bad[8].amount, 100, 1) << "alignment errors";
    EXPECT_NEAR(bad[6].amount, 100, 1) << "symbol errors";
    EXPECT_NEAR(bad[3].amount, 100, 1) << "fragments";
    for (int p : {0, 2, 3, 4}) {
        const auto healthy = ReadPort(core, p);
        ASSERT_EQ(healthy.size(), 32u);
        // Counters 2, 3, 6, 7 and 8 must stay zero on the ports without errors.
        for (int k : {2, 3, 6, 7, 8}) EXPECT_EQ(healthy[k].amount, 0u) << "port " << p + 1;
    }
    core.TrafficModel().SetErrorRate(1, 0);
    core.Advance(milliseconds(1000));
    EXPECT_EQ(ReadPort(core, 1)[7].amount, 0u) << "stopped";
}

TEST(SimMib, TotalsAreSixteenBitAmountsOfDrops) {
    SimCore core;
    for (int p = 0; p < kPorts; ++p) core.TrafficModel().SetLevels(p, 0.75, 0.75);
    core.Advance(milliseconds(60000));
    // Totals 0 to 4 are the received drops of ports 1 to 5, and totals 5 to 9 their transmitted
    // drops.
    const auto totals = ReplyRegisters(core.Handle(ReadRequest(1, 3, kTotalsFirst, kTotalsCount)));
    ASSERT_EQ(totals.size(), 10u);
    EXPECT_GT(totals[0], 0) << "port 1 received drops";
    EXPECT_GT(totals[5], 0) << "port 1 transmitted drops";
    EXPECT_EQ(totals[4], 0) << "nothing on port 5";
    for (int p = 0; p < kPorts; ++p) core.TrafficModel().SetLevels(p, 0.2, 0.2);
    // This read clears the drops from the congested minute, so only the second at level 0.2 is
    // counted next.
    core.Handle(ReadRequest(1, 3, kTotalsFirst, kTotalsCount));
    core.Advance(milliseconds(1000));
    for (uint16_t drops :
         ReplyRegisters(core.Handle(ReadRequest(1, 3, kTotalsFirst, kTotalsCount))))
        EXPECT_EQ(drops, 0) << "no drops without congestion";
    EXPECT_EQ(ReplyRegisters(core.Handle(ReadRequest(1, 3, kTotalsFirst, 1)))[0], 0)
        << "cleared by the read";
}

TEST(SimMib, LevelsWanderSoTheGaugesMove) {
    SimCore core;
    const double before = core.TrafficModel().RxLevel(0);
    bool moved = false;
    // Runs for up to five simulated seconds and stops as soon as the receive level of port 1 has
    // moved.
    for (int i = 0; i < 5 && !moved; ++i) {
        core.Advance(milliseconds(1000));
        moved = core.TrafficModel().RxLevel(0) != before;
    }
    EXPECT_TRUE(moved);
}

// --- Dynamic MAC table --------------------------------------------------------------------------

// The tool's decoding of one 8-byte entry: "m0:m1:...:m5", filter ID (55 when flagged), port.
struct Decoded {
    std::string address;
    // fid is the filter ID, or 55 for the controller's own entry; port is zero-based, from bits 4
    // to 6.
    int fid, port;
};
Decoded Decode(const uint16_t* e) {
    // Splits the four registers into eight bytes, high byte first.
    const uint8_t b[8] = {static_cast<uint8_t>(e[0] >> 8), static_cast<uint8_t>(e[0]),
                          static_cast<uint8_t>(e[1] >> 8), static_cast<uint8_t>(e[1]),
                          static_cast<uint8_t>(e[2] >> 8), static_cast<uint8_t>(e[2]),
                          static_cast<uint8_t>(e[3] >> 8), static_cast<uint8_t>(e[3])};
    char text[18];
    // The text starts with the third register, then the second, then the first, so b[4] and b[5]
    // are the first two octets. The buffer holds 17 characters plus the terminator.
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[4], b[5], b[2], b[3], b[0],
                  b[1]);
    // In the low byte of the fourth register, bit 7 marks the own entry. For example, 0x93 gives
    // fid 55 and port 1.
    const uint8_t t = b[7];
    return {text, (t & 0x80) ? 55 : (t & 15), (t & 112) / 16};
}

TEST(SimDynamicTable, BlocksFollowTheOffsetsTheToolUses) {
    SimCore core;
    const auto& entries = core.MacTable().Entries();
    const int count = static_cast<int>(entries.size());
    ASSERT_GE(count, 38);
    ASSERT_LE(count, 42);
    const auto first = ReplyRegisters(core.Handle(ReadRequest(1, 4, 0, 125)));
    ASSERT_EQ(first.size(), 125u);
    // With 40 entries the status is 117.
    EXPECT_EQ(first[0], (count - 1) * 3);
    EXPECT_EQ((first[0] & 4095) / 3 + 1, count) << "the tool's decoding gives the count";
    std::vector<Decoded> seen;
    for (int i = 0; i < 31; ++i) seen.push_back(Decode(&first[1 + 4 * i]));
    // Offsets 125, 250, ...: entries from (offset - 1) / 4.
    for (int offset = 125; (offset - 1) / 4 <= count; offset += 125) {
        const auto block = ReplyRegisters(core.Handle(ReadRequest(1, 4, offset, 125)));
        ASSERT_EQ(block.size(), 125u);
        const int n = (offset - 1) / 4;
        for (int i = 0; i < 31; ++i)
            if (n + i < count) seen.push_back(Decode(&block[4 * i]));
    }
    ASSERT_GE(static_cast<int>(seen.size()), count);
    for (int i = 0; i < count; ++i) {
        const auto& e = entries[i];
        char want[18];
        std::snprintf(want, sizeof want, "%02X:%02X:%02X:%02X:%02X:%02X", e.mac[0], e.mac[1],
                      e.mac[2], e.mac[3], e.mac[4], e.mac[5]);
        EXPECT_EQ(seen[i].address, want) << "entry " << i;
        EXPECT_EQ(seen[i].port, e.port) << "entry " << i;
        // Own entries decode with filter ID 55 whatever their fid field holds.
        EXPECT_EQ(seen[i].fid, e.own ? 55 : e.fid) << "entry " << i;
    }
    std::map<int, int> perPort;
    for (int i = 0; i < count; ++i) ++perPort[seen[i].port];
    EXPECT_EQ(perPort[4], 0) << "nothing plugged into port 5";
    EXPECT_EQ(perPort[5], 1) << "the controller's own address";
    EXPECT_GT(perPort[0], perPort[3]) << "the uplink sees most stations";
}

TEST(SimDynamicTable, StoppedSwitchReportsAnEmptyTable) {
    SimCore core;
    core.Set(kStatus, 0x0006);
    const auto first = ReplyRegisters(core.Handle(ReadRequest(1, 4, 0, 125)));
    ASSERT_EQ(first.size(), 125u);
    // A stopped switch sets the empty flag and zeroes every entry register.
    EXPECT_TRUE(first[0] & 0x1000);
    for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i], 0) << i;
    // Starting the switch by writing 1 to register 1 clears the empty flag again.
    core.Handle(WriteRequest(1, 1, {1}));
    EXPECT_FALSE(ReplyRegisters(core.Handle(ReadRequest(1, 4, 0, 1)))[0] & 0x1000);
}

TEST(SimDynamicTable, StationsAgeOutAndReturn) {
    SimCore core;
    const size_t start = core.MacTable().Entries().size();
    bool changed = false;
    // Runs for up to 30 simulated seconds until the number of entries changes, whether up or down.
    for (int i = 0; i < 30 && !changed; ++i) {
        core.Advance(milliseconds(1000));
        changed = core.MacTable().Entries().size() != start;
    }
    EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace sw::sim
