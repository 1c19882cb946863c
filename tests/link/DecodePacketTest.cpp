// Replies into the state image, counters, totals, the dynamic MAC table and status texts.
#include <random>

#include "LinkFixture.h"
#include "link/Messages.h"

namespace sw::test {

namespace {
// Registers of a MIB counter reply: counter k as (low register, high register).
std::vector<int> CounterRegisters(const std::vector<std::pair<int, int>>& counters) {
    // Sixty-four registers hold 32 counters; counters not listed stay 0 in both registers, so they
    // lack the validity bit and add nothing.
    std::vector<int> regs(64, 0);
    for (size_t k = 0; k < counters.size(); ++k) {
        regs[2 * k] = counters[k].first;
        regs[2 * k + 1] = counters[k].second;
    }
    return regs;
}
// Bit 14 of a counter's high register marks the reading valid, and the bits below it carry the
// upper part of the count: {0x9680, kValid | 0x0098} reads 0x98 * 65536 + 0x9680 = 10 000 000.
constexpr int kValid = 0x4000;
}  // namespace

// Walks one whole poll cycle. Each reply is stored in the image its step names, the step advances
// and the next step's request goes out at once.
TEST_F(LinkTest, PollCycleStoresEachStepAndMovesOn) {
    st.FirstReadPending = true;
    st.WarmUpCycles = 2;
    std::vector<int> regs(125);
    // Each register holds 1000 plus its index, so where a value lands shows its place in the
    // reply.
    for (int i = 0; i < 125; ++i) regs[i] = 1000 + i;
    st.CommsStep = 0;
    comms->decode_packet(ReadReply(regs));
    EXPECT_EQ(st.SettingsImage[0], 1000);
    EXPECT_EQ(st.SettingsImage[124], 1124);
    EXPECT_EQ(st.CommsStep, 1);
    EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 7D 00 22 55 CB");

    // The second part of the general settings goes on from index 125 and covers 34 registers.
    std::vector<int> second(34);
    for (int i = 0; i < 34; ++i) second[i] = 0xFF00 + i;
    comms->decode_packet(ReadReply(second));
    EXPECT_EQ(st.SettingsImage[125], 0xFF00);
    EXPECT_EQ(st.SettingsImage[158], 0xFF21);
    EXPECT_EQ(st.SettingsImage[159], 0) << "nothing beyond the 34 registers";

    // Step 2, the unit name, is skipped here and checked in UnitName.
    st.CommsStep = 3;
    comms->decode_packet(ReadReply(second));
    EXPECT_EQ(st.StaticMacImage[33], 0xFF21);
    EXPECT_EQ(st.CommsStep, 4);
    comms->decode_packet(ReadReply(second));
    EXPECT_EQ(st.VlanImage[0], 0xFF00);
    EXPECT_EQ(st.CommsStep, 5);
    // Steps 5 to 9 each take a 64-register counter reply; all zero, so nothing is valid and only
    // the step moves.
    for (int step = 5; step <= 9; ++step) comms->decode_packet(ReadReply(64u));
    EXPECT_EQ(st.CommsStep, 10);
    EXPECT_EQ(host.refreshes, 0) << "no refresh while the first read is pending";

    // The step 10 reply closes the cycle: back to step 0, one warm-up cycle used, the first read
    // done, one refresh, the step 0 request sent again and the silence count cleared.
    comms->decode_packet(ReadReply(10u));
    EXPECT_EQ(st.CommsStep, 0);
    EXPECT_EQ(st.WarmUpCycles, 1);
    EXPECT_FALSE(st.FirstReadPending);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB");
    EXPECT_EQ(st.NoReplyCount, 0);

    // With no warm-up cycles left, the end of a cycle leaves the count at 0.
    st.WarmUpCycles = 0;
    st.CommsStep = 10;
    comms->decode_packet(ReadReply(10u));
    EXPECT_EQ(st.WarmUpCycles, 0) << "never below 0";
}

// One character per register: a zero or a value above 255 between characters shows as one space,
// bytes above 0x7F are kept, and spaces, tabs, carriage returns and zeros at either end leave
// nothing.
TEST_F(LinkTest, UnitName) {
    const struct {
        std::vector<int> regs;
        const char* name;
    } cases[] = {
        {{0x41, 0x42, 0x00, 0x43}, "AB C"},
        {{0x20, 0x09, 0x53, 0x57, 0x31, 0x0D}, "SW1"},
        {{0x41, 300, 0x42, 0x100, 0x20}, "A B"},
        {{0xE9, 0x7E}, "\xE9~"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<int> regs = c.regs;
        // Eighteen registers is the full name; 17 is too short and stores nothing, as
        // ShortReadRepliesStoreNothing shows.
        regs.resize(18, 0);
        st.CommsStep = 2;
        comms->decode_packet(ReadReply(regs, 3, 2));
        EXPECT_EQ(st.UnitName, c.name);
        EXPECT_EQ(st.CommsStep, 3);
    }
}

// Counters are kept as two decimal halves, Low below 100 000 000 and High above it. A sum that
// would carry past High 99 999 999 leaves both halves at their maximum.
TEST_F(LinkTest, MibCountersAddWithCarryAndFreeze) {
    // Step 6 reads the second port, so MibCounters[1] is the entry that changes.
    MibCounterEntry& port2 = st.MibCounters[1];
    port2.Low[0] = 99999990;   // carries
    port2.High[1] = 99999999;  // frozen by the carry
    port2.Low[1] = 99999995;
    port2.Low[2] = 5;  // a reading of 10 000 000 is skipped
    port2.Low[3] = 5;  // an invalid reading adds nothing
    port2.Low[5] = 5;  // bit 15 of the high register is not looked at
    st.CommsStep = 6;
    comms->decode_packet(ReadReply(CounterRegisters({
        {20, kValid},               // 0: +20
        {10, kValid},               // 1: +10
        {0x9680, kValid | 0x0098},  // 2: 10 000 000
        {7, 0},                     // 3: not valid
        {0x967F, kValid | 0x0098},  // 4: 9 999 999
        {1, kValid | 0x8000},       // 5: +1
    })));
    // 99 999 990 + 20 = 100 000 010 carries one into High and leaves 10 in Low.
    EXPECT_EQ(port2.High[0], 1);
    EXPECT_EQ(port2.Low[0], 10);
    EXPECT_EQ(port2.High[1], 99999999);
    EXPECT_EQ(port2.Low[1], 99999999);
    EXPECT_EQ(port2.Low[2], 5);
    EXPECT_EQ(port2.Low[3], 5);
    // 9 999 999 is added where 10 000 000 was skipped.
    EXPECT_EQ(port2.Low[4], 9999999);
    EXPECT_EQ(port2.Low[5], 6);
    EXPECT_EQ(st.CommsStep, 7);
    // Only the port of the step is touched.
    for (int other : {0, 2, 3, 4, 5}) EXPECT_EQ(st.MibCounters[other].Low[0], 0) << other;
}

// Counters 0 and 1 add up to the received bytes and counters 20 and 21 to the sent bytes of the
// step's port: 100 + 65 537 and 300 + 4.
TEST_F(LinkTest, ByteCountsFeedTheLoadsOnlyAfterWarmUp) {
    auto reply = [&] {
        std::vector<std::pair<int, int>> c(22, {0, 0});
        c[0] = {100, kValid};
        c[1] = {1, kValid | 1};  // 65537
        c[2] = {999, kValid};
        c[20] = {300, kValid};
        c[21] = {4, kValid};
        return ReadReply(CounterRegisters(c));
    };
    // With a warm-up cycle still to run, the port 1 reply at step 5 leaves the byte counts at 0.
    st.WarmUpCycles = 1;
    st.CommsStep = 5;
    comms->decode_packet(reply());
    EXPECT_EQ(st.PortTraffic[0].RxByteCount, 0);
    EXPECT_EQ(st.PortTraffic[0].TxByteCount, 0);

    st.WarmUpCycles = 0;
    // Step 9 reads port 5, whose traffic entry is index 4; the same reply also goes into its MIB
    // counters.
    st.CommsStep = 9;
    comms->decode_packet(reply());
    EXPECT_EQ(st.PortTraffic[4].RxByteCount, 100 + 65537);
    EXPECT_EQ(st.PortTraffic[4].TxByteCount, 304);
    EXPECT_EQ(st.MibCounters[4].Low[2], 999);
}

// Totals take one register each and use the same carry and freeze as the counters: 99 999 000 + 65
// 535 = 100 064 535 gives High 1 and Low 64 535.
TEST_F(LinkTest, TotalsAddWithCarry) {
    st.MibTotals[0].Low = 99999000;
    st.MibTotals[9].High = 99999999;
    st.MibTotals[9].Low = 99999999;
    std::vector<int> regs(10, 0);
    regs[0] = 65535;
    regs[1] = 7;
    regs[9] = 1;
    st.CommsStep = 10;
    comms->decode_packet(ReadReply(regs));
    EXPECT_EQ(st.MibTotals[0].High, 1);
    EXPECT_EQ(st.MibTotals[0].Low, 99999000 + 65535 - 100000000);
    EXPECT_EQ(st.MibTotals[1].Low, 7);
    EXPECT_EQ(st.MibTotals[9].High, 99999999);
    EXPECT_EQ(st.MibTotals[9].Low, 99999999);
    // Ten registers fill totals 0 to 9 only; total 10 is not touched.
    EXPECT_EQ(st.MibTotals[10].Low, 0);
}

// One dynamic table entry as the switch sends it: MAC aa:bb:cc:dd:ee:ff is registers
// (ee ff) (cc dd) (aa bb), then the flags register.
std::vector<int> MacEntry(int a, int b, int c, int d, int e, int f, int flags) {
    return {e * 256 + f, c * 256 + d, a * 256 + b, flags};
}

// The first block starts with the status word, here reporting two entries. Entry n then sits in
// registers 1 + 4n to 4 + 4n, and its address is written as six upper-case hex pairs.
TEST_F(LinkTest, DynamicMacFirstBlock) {
    std::vector<int> regs = {0x0005};
    for (int r : MacEntry(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x0023)) regs.push_back(r);
    for (int r : MacEntry(0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x00C7)) regs.push_back(r);
    st.CommsStep = 15;
    st.DynamicMacOffset = 0;
    comms->decode_packet(ReadReply(regs, 4));
    EXPECT_EQ(st.DynamicMacCount, 2);
    EXPECT_EQ(st.DynamicMacList[0].Address, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(st.DynamicMacList[0].Port, 2);
    EXPECT_EQ(st.DynamicMacList[0].Fid, 3);
    EXPECT_EQ(st.DynamicMacList[1].Address, "FE:DC:BA:98:76:54");
    EXPECT_EQ(st.DynamicMacList[1].Port, 4);
    EXPECT_EQ(st.DynamicMacList[1].Fid, 55);
    // Entries past the reported count stay empty.
    EXPECT_EQ(st.DynamicMacList[2].Address, "");
    EXPECT_EQ(st.CommsStep, 15);
    // (125 - 1) \ 4 = 31 is beyond a count of 2: the next read starts the table again.
    EXPECT_EQ(st.DynamicMacOffset, 0);
    // The next request is the first block again, the one that started the table.
    EXPECT_EQ(Hex(port.LastWritten()), "01 04 00 00 00 7D 30 2B");
}

// A status word of 0x1005 reports an empty table: the old count of 40 is dropped and reading
// starts again from offset 0.
TEST_F(LinkTest, DynamicMacEmptyTable) {
    st.CommsStep = 15;
    st.DynamicMacCount = 40;
    comms->decode_packet(ReadReply(std::vector<int>{0x1005}, 4));
    EXPECT_EQ(st.DynamicMacCount, 0);
    EXPECT_EQ(st.DynamicMacOffset, 0);
}

// Later blocks have no status word, so the block at register offset k starts with entry (k - 1) /
// 4. Offset 125 fills entries 31 to 61 with its 31 entries.
TEST_F(LinkTest, DynamicMacLaterBlocksAndTheListEnd) {
    st.CommsStep = 15;
    st.DynamicMacCount = 1366;  // the most a status word can report
    st.DynamicMacOffset = 125;
    std::vector<int> regs;
    for (int i = 0; i < 31; ++i)
        for (int r : MacEntry(0, 0, 0, 0, 0, i, 0x0010)) regs.push_back(r);
    comms->decode_packet(ReadReply(regs, 4));
    EXPECT_EQ(st.DynamicMacList[31].Address, "00:00:00:00:00:00");
    EXPECT_EQ(st.DynamicMacList[61].Address, "00:00:00:00:00:1E");
    EXPECT_EQ(st.DynamicMacList[62].Address, "");
    // Each block moves the offset on by 125 registers.
    EXPECT_EQ(st.DynamicMacOffset, 250);

    // The block that runs past the list's last index writes up to 1024 and no further, and
    // the reading goes on to the end of the switch's table and then starts again.
    st.DynamicMacOffset = 4000;  // first entry (4000 - 1) \ 4 = 999
    // Entries 999 + i for i = 0 to 25 fit; i = 25 lands at 1024 and the rest are dropped.
    comms->decode_packet(ReadReply(regs, 4));
    EXPECT_EQ(st.DynamicMacList[1024].Address, "00:00:00:00:00:19");
    EXPECT_EQ(st.DynamicMacOffset, 4125);
    int reads = 0;
    // The bound of 100 reads keeps the loop finite if the offset never returns to 0.
    while (st.DynamicMacOffset != 0 && reads < 100) {
        comms->decode_packet(ReadReply(regs, 4));
        ++reads;
    }
    EXPECT_EQ(st.DynamicMacOffset, 0);
    EXPECT_EQ(reads, 11);  // offsets 4125 ... 5375; (5500 - 1) \ 4 = 1374 > 1366
}

// An entry cut short by the end of the reply is not stored, not even in part.
TEST_F(LinkTest, DynamicMacTakesOnlyWholeEntries) {
    st.CommsStep = 15;
    st.DynamicMacCount = 1366;
    st.DynamicMacOffset = 125;
    // One whole entry, then three registers of a second one.
    std::vector<int> regs = MacEntry(1, 2, 3, 4, 5, 6, 0x0011);
    regs.insert(regs.end(), {0x0708, 0x090A, 0x0B0C});
    comms->decode_packet(ReadReply(regs, 4));
    EXPECT_EQ(st.DynamicMacList[31].Address, "01:02:03:04:05:06");
    EXPECT_EQ(st.DynamicMacList[32].Address, "");
}

// Mode 1 rows are reported as sent and not saved, mode 2 rows as saved. The name in the text comes
// from the page, from the row's start and first value on page 0, or from RequestFileName for a
// four-row request. Page 4 has no name, so its text starts with a space.
TEST_F(LinkTest, WriteAcknowledgements) {
    struct Case {
        const char* what;
        int page, rows, mode, start, count, data0;
        const char* text;
    } cases[] = {
        {"start", 0, 1, 1, 1, 1, 1, "START COMMAND SENT TO SWITCH"},
        {"port 3 off", 0, 1, 1, 61, 1, 136, "PORT 3 OFF COMMAND SENT TO SWITCH (NOT SAVED!!!)"},
        {"port 5 on", 0, 1, 1, 93, 1, 0, "PORT 5 ON COMMAND SENT TO SWITCH (NOT SAVED!!!)"},
        {"port 5 off", 0, 1, 1, 93, 1, 136, "PORT 5 OFF COMMAND SENT TO SWITCH (NOT SAVED!!!)"},
        {"unit name", 0, 1, 2, 110, 18, 0, "NEW UNIT NAME SAVED TO SWITCH"},
        {"general send", 0, 1, 1, 0, 96, 0, "GENERAL SETTINGS SENT TO SWITCH (NOT SAVED!!!)"},
        {"vlan save", 1, 2, 2, 0, 96, 0, "VLAN SETTINGS SAVED TO SWITCH"},
        {"rate limit", 2, 1, 1, 0, 96, 0, "RATE LIMIT SETTINGS SENT TO SWITCH (NOT SAVED!!!)"},
        {"mirroring", 3, 1, 2, 0, 96, 0, "MIRRORING SETTINGS SAVED TO SWITCH"},
        {"static mac", 5, 1, 1, 160, 32, 0, "STATIC MAC SETTINGS SENT TO SWITCH (NOT SAVED!!!)"},
        {"mib page", 4, 1, 1, 0, 96, 0, " SENT TO SWITCH (NOT SAVED!!!)"},
        {"settings file", 1, 4, 1, 0, 96, 0, "C:\\SWITCH\\LAB.CSV SENT TO SWITCH (NOT SAVED!!!)"},
    };
    for (const Case& c : cases) {
        host.statuses.clear();
        st.CurrentPage = static_cast<int16_t>(c.page);
        st.RequestFileName = "C:\\SWITCH\\LAB.CSV";
        for (int r = 0; r < c.rows; ++r)
            SetRow(r, r == 1 && c.rows == 4 ? 2 : c.mode, c.start, c.count, 0);
        st.RequestTable[0].Data[0] = c.data0;
        Queue(c.rows);
        comms->send_packet();
        for (int r = 0; r < c.rows; ++r) {
            // Checked before each acknowledgement, so no text may appear until the last row is
            // answered, and every row keeps the link at step 20.
            EXPECT_TRUE(host.statuses.empty())
                << c.what << ": one text per request, after its last row";
            EXPECT_EQ(st.CommsStep, 20) << c.what;
            comms->decode_packet(WriteAck(c.mode));
        }
        // After the last row the link leaves step 20 for a fresh poll cycle, with the first read
        // pending again.
        ASSERT_EQ(host.statuses.size(), 1u) << c.what;
        EXPECT_EQ(host.statuses[0], c.text) << c.what;
        EXPECT_EQ(st.RequestIndex, 0);
        EXPECT_EQ(st.CommsStep, 0);
        EXPECT_EQ(st.RefreshCountdown, 15);
        EXPECT_TRUE(st.FirstReadPending);
        EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB") << c.what;
    }
}

// A refused row ends the whole request. The rows after it are never sent, the status names the
// request and the error code, and the poll cycle restarts at step 0.
TEST_F(LinkTest, WriteRefusals) {
    struct Case {
        const char* what;
        int page, rows, mode, refusedRow, code;
        const char* text;
    } cases[] = {
        {"mirroring send", 3, 1, 1, 0, 2, "FAILED TO SEND MIRRORING SETTINGS, ERROR=2"},
        {"vlan save, first row", 1, 2, 2, 0, 2, "FAILED TO SAVE VLAN SETTINGS, ERROR=2"},
        {"vlan save, second row", 1, 2, 2, 1, 3, "FAILED TO SAVE VLAN SETTINGS, ERROR=3"},
        {"settings file, third row", 0, 4, 1, 2, 4, "FAILED TO SEND D:\\A.CSV, ERROR=4"},
    };
    for (const Case& c : cases) {
        host.statuses.clear();
        port.written.clear();
        st.CurrentPage = static_cast<int16_t>(c.page);
        st.RequestFileName = "D:\\A.CSV";
        for (int r = 0; r < c.rows; ++r) SetRow(r, c.mode, 0, 96);
        Queue(c.rows);
        comms->send_packet();
        // The rows before the refused one are acknowledged, so the refusal hits row refusedRow.
        for (int r = 0; r < c.refusedRow; ++r) comms->decode_packet(WriteAck(c.mode));
        // Cleared here so that the check below shows the refusal sets it.
        st.FirstReadPending = false;
        comms->decode_packet(Refusal(0x10, c.code, c.mode));
        ASSERT_EQ(host.statuses.size(), 1u) << c.what;
        EXPECT_EQ(host.statuses[0], c.text) << c.what;
        EXPECT_EQ(st.RequestIndex, 0) << c.what;
        EXPECT_TRUE(st.FirstReadPending) << c.what;
        EXPECT_EQ(st.RefreshCountdown, 15) << c.what;
        // refusedRow + 1 row writes, then the step 0 read: a refusal at row 2 leaves four
        // messages.
        EXPECT_EQ(port.written.size(), static_cast<size_t>(c.refusedRow) + 2)
            << c.what << ": rows sent, then step 0";
        EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB") << c.what;
    }
}

// At step 20 a read reply is not stored; the write in progress is sent again unchanged and no
// status is shown.
TEST_F(LinkTest, ReadReplyDuringAWriteRepeatsTheWrite) {
    SetRow(0, 1, 0, 96, 5);
    Queue(1);
    comms->send_packet();
    const std::string write = port.LastWritten();
    st.SettingsImage[0] = 77;
    comms->decode_packet(ReadReply(125u, 9));
    EXPECT_EQ(st.SettingsImage[0], 77);
    EXPECT_EQ(st.CommsStep, 20);
    EXPECT_EQ(port.LastWritten(), write);
    EXPECT_TRUE(host.statuses.empty());
}

// An acknowledgement at a poll step is ignored, and only the read of step 4 goes out again.
TEST_F(LinkTest, WriteReplyOutsideAWriteChangesNothing) {
    st.CommsStep = 4;
    st.RequestIndex = 0;
    st.RequestCount = 1;
    comms->decode_packet(WriteAck());
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(st.RequestIndex, 0);
    EXPECT_EQ(st.CommsStep, 4);
    EXPECT_EQ(Hex(port.LastWritten()), "01 03 01 00 00 22 C4 2F") << "the current read is repeated";
}

// A message of 302 bytes is dropped before anything is copied. The receive buffer, the images, the
// silence count and the step all keep their values, and nothing is sent.
TEST_F(LinkTest, TooLongAMessageIsDroppedWhole) {
    st.CommsStep = 0;
    st.NoReplyCount = 2;
    st.RxBytes.fill(0x5A);
    std::string longMessage(302, '\x01');
    longMessage[1] = 3;
    comms->decode_packet(longMessage);
    EXPECT_EQ(st.RxBytes[0], 0x5A);
    EXPECT_EQ(st.RxBytes[300], 0x5A);
    EXPECT_EQ(st.SettingsImage[0], 0);
    EXPECT_EQ(st.NoReplyCount, 2);
    EXPECT_EQ(st.CommsStep, 0);
    EXPECT_TRUE(port.written.empty());

    // 301 bytes fit the receive buffer, so even an unknown function is copied in and counts as an
    // answer, clearing NoReplyCount.
    std::string longest(301, '\0');
    longest[1] = 7;  // an unknown function, but it fits
    comms->decode_packet(longest);
    EXPECT_EQ(st.RxBytes[300], 0);
    EXPECT_EQ(st.NoReplyCount, 0);
}

// A read reply too short to carry the step's registers is treated like no reply at all: nothing
// stored, the step stays, nothing sent at once; the watchdog repeats the request later.
TEST_F(LinkTest, ShortReadRepliesStoreNothing) {
    // Each register count is below what its step reads; step 4 gets no registers at all.
    struct Case {
        int step;
        size_t registers;
    } cases[] = {{0, 124}, {1, 33}, {2, 17}, {3, 10}, {4, 0}, {5, 63}, {9, 32}, {10, 9}};
    for (const Case& c : cases) {
        port.written.clear();
        st.CommsStep = static_cast<int16_t>(c.step);
        st.NoReplyCount = 1;
        st.FirstReadPending = false;
        st.UnitName = "KEEP";
        comms->decode_packet(ReadReply(c.registers, 0x1234));
        EXPECT_EQ(st.CommsStep, c.step) << c.step;
        EXPECT_EQ(st.NoReplyCount, 1) << c.step;
        EXPECT_TRUE(port.written.empty()) << c.step;
        EXPECT_EQ(host.refreshes, 0) << c.step;
        EXPECT_EQ(st.UnitName, "KEEP");
        for (int v : st.SettingsImage) ASSERT_EQ(v, 0) << c.step;
        ASSERT_EQ(st.MibCounters[0].Low[0], 0) << c.step;
        ASSERT_EQ(st.MibTotals[0].Low, 0) << c.step;
    }
    // The first dynamic MAC block must at least hold the status word.
    st.CommsStep = 15;
    st.DynamicMacCount = 9;
    comms->decode_packet(ReadReply(std::vector<int>{}, 4));
    EXPECT_EQ(st.DynamicMacCount, 9);
    EXPECT_TRUE(port.written.empty());
}

// A switch that refuses a poll read with an exception is answering: it stays online, nothing of
// the refused block is stored, the cycle goes on, and the status line names the read and the code
// once per run of refusals.
TEST_F(LinkTest, RefusedPollReadsStoreNothingAndTheCycleGoesOn) {
    // Each read refusal moves the step as an answer would: step 10 wraps to 0, and step 15 stays
    // and reads the next block.
    struct Case {
        int step, nextStep;
        const char* text;
    } cases[] = {
        {0, 1, "FAILED TO READ GENERAL SETTINGS PART 1, ERROR=2"},
        {1, 2, "FAILED TO READ GENERAL SETTINGS PART 2, ERROR=2"},
        {2, 3, "FAILED TO READ UNIT NAME, ERROR=2"},
        {3, 4, "FAILED TO READ STATIC MAC SETTINGS, ERROR=2"},
        {4, 5, "FAILED TO READ VLAN SETTINGS, ERROR=2"},
        {5, 6, "FAILED TO READ PORT 1 MIB COUNTERS, ERROR=2"},
        {9, 10, "FAILED TO READ PORT 5 MIB COUNTERS, ERROR=2"},
        {10, 0, "FAILED TO READ MIB TOTALS, ERROR=2"},
        {15, 15, "FAILED TO READ DYNAMIC MAC TABLE, ERROR=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The images are filled with 7 so that any write from the refused reply would show.
        st.SettingsImage.fill(7);
        st.StaticMacImage.fill(7);
        st.VlanImage.fill(7);
        st.UnitName = "KEEP";
        st.MibCounters[0].Low.fill(7);
        st.MibCounters[4].Low.fill(7);
        st.MibTotals[0].Low = 7;
        st.DynamicMacCount = 300;
        st.DynamicMacOffset = 125;
        st.CommsStep = static_cast<int16_t>(c.step);
        st.NoReplyCount = 2;
        st.FirstReadPending = false;
        host.statuses.clear();
        port.written.clear();

        // Step 15 reads with function 4 and every other poll step with 3, so each refusal carries
        // the function of its read.
        comms->decode_packet(Refusal(c.step == 15 ? 4 : 3, 2));
        EXPECT_EQ(st.NoReplyCount, 0) << "a refusal is an answer";
        EXPECT_EQ(st.CommsStep, c.nextStep);
        ASSERT_EQ(port.written.size(), 1u) << "the cycle goes on at once";
        // Only the start of the written message is compared, up to the length PollMessage returns.
        const std::string next = PollMessage(c.nextStep, st.DynamicMacOffset);
        EXPECT_EQ(port.written[0].substr(0, next.size()), next);
        EXPECT_EQ(host.statuses, std::vector<std::string>{c.text});
        for (int v : st.SettingsImage) ASSERT_EQ(v, 7);
        for (int v : st.StaticMacImage) ASSERT_EQ(v, 7);
        for (int v : st.VlanImage) ASSERT_EQ(v, 7);
        EXPECT_EQ(st.UnitName, "KEEP");
        EXPECT_EQ(st.MibCounters[0].Low[0], 7);
        EXPECT_EQ(st.MibCounters[4].Low[31], 7);
        EXPECT_EQ(st.MibTotals[0].Low, 7);
        EXPECT_EQ(st.DynamicMacCount, 300);
        if (c.step == 15) {
            EXPECT_EQ(st.DynamicMacOffset, 250) << "the next block is read";
        }
        // A refusal at the last step ends the cycle without setting FirstReadPending.
        if (c.step == 10) {
            EXPECT_FALSE(st.FirstReadPending);
        }
    }
}

// A run of refusals with the same code is reported once. A new code is reported at once, and an
// answered read ends the run.
TEST_F(LinkTest, RefusedReadIsReportedOncePerRunOfRefusals) {
    auto cycleWithPort1Refused = [&](int code) {
        st.CommsStep = 0;
        for (int step = 0; step <= 10; ++step) {
            if (step == 5)
                comms->decode_packet(Refusal(3, code));
            else
                comms->decode_packet(ReadReply(static_cast<size_t>(PollRegisterCount(step))));
        }
        EXPECT_EQ(st.CommsStep, 0);
    };
    const std::string refused2 = "FAILED TO READ PORT 1 MIB COUNTERS, ERROR=2";
    st.FirstReadPending = true;  // coming online: the first refresh would wipe the text at once
    cycleWithPort1Refused(2);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_FALSE(st.FirstReadPending) << "a refused block does not hold back the display";
    cycleWithPort1Refused(2);
    cycleWithPort1Refused(2);
    EXPECT_EQ(host.statuses, std::vector<std::string>{refused2}) << "once, not every cycle";
    cycleWithPort1Refused(4);
    EXPECT_EQ(host.LastStatus(), "FAILED TO READ PORT 1 MIB COUNTERS, ERROR=4") << "a new code";
    cycleWithPort1Refused(4);
    EXPECT_EQ(host.statuses.size(), 2u);

    // An answered read ends the run; the next refusal is news again.
    st.CommsStep = 5;
    // An answered read of port 1 ends the run of code 4 refusals.
    comms->decode_packet(ReadReply(64u));
    st.CommsStep = 5;
    comms->decode_packet(Refusal(3, 4));
    EXPECT_EQ(host.statuses.size(), 3u);
}

// A switch that refuses every read never counts as silent: the watchdog finds traffic and
// never takes it offline.
TEST_F(LinkTest, SwitchRefusingEveryReadStaysOnline) {
    st.FirstReadPending = false;
    st.CommsStep = 0;
    // Each tick is followed by a refusal in the function the current step expects, so the switch
    // always answers.
    for (int i = 0; i < 100; ++i) {  // ten seconds of 100 ms ticks
        TickTimer1(1);
        port.Feed(Refusal(ExpectedFunction(st.CommsStep), 1));
    }
    EXPECT_EQ(host.offlines, 0);
    EXPECT_EQ(st.NoReplyCount, 0);
    EXPECT_EQ(host.statuses.size(), 11u) << "each of the eleven reads named once";
}

// Any byte string, at any step, must be decoded or refused without touching memory out of
// bounds (run under the sanitizer build to see it) and leave the link in a known step.
TEST_F(LinkTest, ArbitraryMessagesNeverBreakTheLink) {
    // A fixed seed makes every run draw the same 20 000 messages, so a failure repeats.
    std::mt19937 random(5183);
    // Steps include the write step 20, the download steps 100 to 102, and 55, which no step above
    // uses.
    const int steps[] = {0, 1, 2, 3, 4, 5, 9, 10, 15, 20, 100, 101, 102, 7, 55};
    SetRow(0, 1, 0, 96);
    st.BlockMap[0] = 0xFFFF;
    host.progressMaximum = 16;
    for (int round = 0; round < 20000; ++round) {
        // Lengths up to 319 fall on both sides of the 301-byte limit.
        const size_t length = random() % 320;
        std::string m(length, '\0');
        for (char& c : m) c = static_cast<char>(random() & 0xFF);
        // Half the messages get one of five chosen function bytes, so those functions turn up far
        // more often than by chance.
        if (length > 1 && random() % 2)
            m[1] = static_cast<char>("\x03\x04\x10\x90\x83"[random() % 5]);
        if (length > 2 && random() % 2)
            m[2] = static_cast<char>(random() % 8 == 0 ? 0 : 2 * (random() % 128));
        // A third of the longer messages get a correct CRC over all but their last two bytes, so
        // they pass check_crc.
        if (length > 4 && random() % 3 == 0) m = WithCrc(st, m.substr(0, length - 2));
        st.CommsStep = static_cast<int16_t>(steps[random() % std::size(steps)]);
        // Offsets in steps of 125 up to 7375 and counts up to 1399 go past the 1366 a status word
        // can report. RequestIndex may exceed RequestCount, and DownloadBlock may pass 768, the
        // last block.
        st.DynamicMacOffset = static_cast<int32_t>((random() % 60) * 125);
        st.DynamicMacCount = static_cast<int32_t>(random() % 1400);
        st.RequestCount = static_cast<int16_t>(random() % 5);
        st.RequestIndex = static_cast<int16_t>(random() % 6);
        st.DownloadBlock = static_cast<int16_t>(random() % 770);
        st.DownloadTries = static_cast<int32_t>(random() % 4);
        comms->decode_packet(m);
        // After any message the offset stays non-negative and the unit name within its 18
        // registers.
        ASSERT_GE(st.DynamicMacOffset, 0);
        ASSERT_LE(st.UnitName.size(), 18u);
    }
    port.written.clear();
}

}  // namespace sw::test
