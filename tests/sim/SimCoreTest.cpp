// The simulated controller's answers to reads and writes, its refusals and its framing.
#include <gtest/gtest.h>

#include "SimCore.h"
#include "SimTestHelpers.h"

namespace sw::sim {
namespace {

using namespace sw::sim::test;
using std::chrono::milliseconds;

// kRestartCommand is 11 bytes plus a two-byte CRC, so re-adding the CRC to its first 11 bytes must
// give it back unchanged.
TEST(SimFrame, RestartCommandCarriesItsOwnCrc) {
    EXPECT_TRUE(CrcOk(kRestartCommand));
    EXPECT_EQ(WithCrc(kRestartCommand.substr(0, 11)), kRestartCommand);
    // The one-register start command of the tool: CRC 66 41 on the wire.
    EXPECT_EQ(WithCrc(Bytes({1, 0x10, 0, 1, 0, 1, 2, 0, 1})).substr(9), Bytes({0x66, 0x41}));
}

// One register map serves both slave addresses; only the address byte of the reply differs.
TEST(SimCore, ReadsAtAddressOneAndTwoGiveTheSameRegisters) {
    SimCore core;
    const auto one = core.Handle(ReadRequest(1, 3, 110, 18));
    const auto two = core.Handle(ReadRequest(2, 3, 110, 18));
    ASSERT_EQ(ReplyRegisters(one).size(), 18u);
    EXPECT_EQ(ReplyRegisters(one), ReplyRegisters(two));
    EXPECT_EQ(ByteAt(two, 0), 2) << "a reply carries the address it answers";
}

TEST(SimCore, DefaultsDescribeAPlausibleSwitch) {
    SimCore core;
    const auto regs = ReplyRegisters(core.Handle(ReadRequest(1, 3, 0, 125)));
    ASSERT_EQ(regs.size(), 125u);
    EXPECT_EQ(regs[0], 0x0107);
    EXPECT_EQ(regs[1] & 1, 1) << "running";
    EXPECT_EQ(regs[1] & 0xF0, 0);
    // Link states: 100 full, 100 full, 100 half, 10 full, nothing plugged in.
    const uint16_t links[kPorts] = {0x28, 0x28, 0x24, 0x22, 0x00};
    // PortLink(p) is the index of port p's link register, which lies within the first 125
    // registers.
    for (int p = 0; p < kPorts; ++p) EXPECT_EQ(regs[PortLink(p)], links[p]) << "port " << p + 1;
    // Holding reads a register straight from the core, without a request frame.
    EXPECT_EQ(core.Holding(kManagementVersion), 0x0105);
    EXPECT_EQ(core.Holding(kChecksumFlags) & 7, 7);
}

TEST(SimCore, PollReadsOfTheToolAreAllInsideTheMap) {
    SimCore core;
    // Each pair is a start address and a count. The five 64-register reads from 350 cover every
    // port's counters, and the last read ends at 679.
    const int reads[][2] = {{0, 125},  {125, 34}, {110, 18}, {160, 34}, {256, 34}, {350, 64},
                            {414, 64}, {478, 64}, {542, 64}, {606, 64}, {670, 10}};
    for (const auto& r : reads) {
        const auto reply = core.Handle(ReadRequest(1, 3, r[0], r[1]));
        EXPECT_EQ(ReplyRegisters(reply).size(), static_cast<size_t>(r[1])) << "from " << r[0];
    }
}

// A request that must be refused: a label for failure messages, a whole frame with its CRC, and
// the exception code expected.
struct Refusal {
    const char* what;
    std::string request;
    int code;
};

TEST(SimCore, RefusesWithExceptionReplies) {
    // Codes 1, 2 and 3 are illegal function, illegal address and illegal value. The
    // wrong-byte-count write asks for 2 registers but declares 2 data bytes, and the coil write
    // declares 2 bytes for 8 coils.
    const Refusal cases[] = {
        {"read past the map", ReadRequest(1, 3, 675, 10), 2},
        {"read far outside", ReadRequest(1, 3, 0xFFFF, 1), 2},
        {"read of no registers", ReadRequest(1, 3, 0, 0), 3},
        {"read of 126 registers", ReadRequest(1, 3, 0, 126), 3},
        {"input read of 126", ReadRequest(1, 4, 0, 126), 3},
        {"input read past the table", ReadRequest(1, 4, 1 + 4 * 1024, 4), 2},
        {"write of the version", WriteRequest(1, 128, {1}), 2},
        {"write running into read-only registers",
         WriteRequest(1, 90, std::vector<uint16_t>(10, 0)), 2},
        {"write of counters", WriteRequest(2, 350, {0}), 2},
        {"write with a wrong byte count", WithCrc(Bytes({1, 16, 0, 3, 0, 2, 2, 0, 1})), 3},
        {"write of no registers", WithCrc(Bytes({1, 16, 0, 3, 0, 0, 0})), 3},
        {"write coils elsewhere", WithCrc(Bytes({1, 15, 0, 0, 0, 8, 1, 0xFF})), 2},
        {"coils with a wrong byte count", WithCrc(Bytes({1, 15, 0, 0, 0, 8, 2, 0xFF, 0})), 3},
        {"unknown function", WithCrc(Bytes({1, 7})), 1},
        {"write single register", WithCrc(Bytes({1, 6, 0, 3, 0, 1})), 1},
    };
    for (const auto& c : cases) {
        // A fresh core for each case keeps one refusal from affecting the next.
        SimCore core;
        const auto before = ReplyRegisters(core.Handle(ReadRequest(1, 3, 0, 125)));
        const auto reply = core.Handle(c.request);
        EXPECT_EQ(ExceptionCode(reply), c.code) << c.what;
        // An exception reply carries the request's function code with bit 0x80 set; masking it off
        // must give the function back.
        EXPECT_EQ(ByteAt(reply, 1) & 0x7F, ByteAt(c.request, 1)) << c.what;
        // Only the first 125 registers are compared, as evidence that the refused request wrote
        // nothing there.
        EXPECT_EQ(ReplyRegisters(core.Handle(ReadRequest(1, 3, 0, 125))), before)
            << c.what << " changed nothing";
    }
}

TEST(SimCore, NoAnswerForBadCrcOtherSlavesAndBroadcastReads) {
    SimCore core;
    std::string bad = ReadRequest(1, 3, 0, 10);
    // Flipping one bit of the last CRC byte is enough for the frame to be ignored. Slave 3 is not
    // served, a broadcast read gets no reply, and one byte or none is no frame.
    bad.back() ^= 1;
    EXPECT_EQ(core.Handle(bad), "");
    EXPECT_EQ(core.Handle(ReadRequest(3, 3, 0, 10)), "");
    EXPECT_EQ(core.Handle(ReadRequest(0, 3, 0, 10)), "");
    EXPECT_EQ(core.Handle(Bytes({1})), "");
    EXPECT_EQ(core.Handle(""), "");
}

TEST(SimCore, BroadcastWriteAppliesWithoutAnswer) {
    SimCore core;
    // A write to address 0 is applied to register 3 but, as a broadcast, gets no reply.
    EXPECT_EQ(core.Handle(WriteRequest(0, 3, {0x0007})), "");
    EXPECT_EQ(core.Holding(3), 0x0007);
}

TEST(SimCore, WriteIsEchoedAndApplied) {
    SimCore core;
    const auto reply = core.Handle(WriteRequest(1, 256, {100, 0x23, 200, 0x2C}));
    // The reply echoes the address, function 16, start 0x0100 (256) and count 4, followed by the
    // CRC.
    EXPECT_EQ(reply, WithCrc(Bytes({1, 16, 1, 0, 0, 4})));
    EXPECT_EQ(ReplyRegisters(core.Handle(ReadRequest(1, 3, 256, 4))),
              (std::vector<uint16_t>{100, 0x23, 200, 0x2C}));
}

TEST(SimCore, SendAppliesSaveAlsoKeepsOverARestart) {
    SimCore core;
    core.Handle(WriteRequest(1, 3, {0x0085}));  // send only
    core.Handle(WriteRequest(2, 5, {0x0081}));  // save
    EXPECT_EQ(core.Holding(3), 0x0085);
    EXPECT_EQ(core.Holding(5), 0x0081);
    // Restart puts register 3 back to its default 0x0004 but keeps register 5.
    core.Registers().Restart();
    EXPECT_EQ(core.Holding(3), 0x0004) << "applied only: lost";
    EXPECT_EQ(core.Holding(5), 0x0081) << "saved: kept";
}

TEST(SimCore, SaveThatCannotBeKeptIsRefusedWithDeviceFailure) {
    SimCore core;
    std::string kept;
    // persist receives the saved settings as text; returning false makes the save fail.
    core.persist = [&](const std::string& text) {
        kept = text;
        return false;
    };
    const auto reply = core.Handle(WriteRequest(2, 5, {0x0081}));
    // Code 4 is a device failure.
    EXPECT_EQ(ExceptionCode(reply), 4);
    // 0x0081 is 129, so the settings text holds the line "5 129", register and value in decimal.
    EXPECT_NE(kept.find("\n5 129\n"), std::string::npos) << "it was asked to keep the new value";
    core.Registers().Restart();
    EXPECT_EQ(core.Holding(5), 0) << "the failed save left the saved settings as they were";
}

TEST(SimCore, IdentityAndLinkRegistersIgnoreWrittenValues) {
    SimCore core;
    // The 96 registers are written back as one block with a changed identity and changed link
    // states.
    auto block = ReplyRegisters(core.Handle(ReadRequest(1, 3, 0, 96)));
    ASSERT_EQ(block.size(), 96u);
    block[0] = 0x9999;
    block[PortLink(0)] = 0;  // a stale image of the link state
    block[PortLink(4)] = 0x28;
    // The write is answered normally, code 0, even though some of its values are then discarded.
    ASSERT_EQ(ExceptionCode(core.Handle(WriteRequest(1, 0, block))), 0);
    EXPECT_EQ(core.Holding(0), 0x0107);
    EXPECT_EQ(core.Holding(PortLink(0)), 0x28);
    EXPECT_EQ(core.Holding(PortLink(4)), 0);
}

TEST(SimCore, StartCommandSetsTheRunningBit) {
    SimCore core;
    // Set writes the register directly, without a request frame.
    core.Set(kStatus, 0x0006);  // stopped, revision 3
    EXPECT_FALSE(core.Registers().Running());
    // Writing 1 to register 1 sets only the running bit: 0x0006 becomes 0x0007.
    EXPECT_EQ(core.Handle(WriteRequest(1, 1, {1})), WithCrc(Bytes({1, 16, 0, 1, 0, 1})));
    EXPECT_EQ(core.Holding(kStatus), 0x0007);
    core.Handle(WriteRequest(1, 1, {0}));
    EXPECT_EQ(core.Holding(kStatus), 0x0007) << "writing 0 does not stop it";
}

TEST(SimCore, PortOffAndOnMovesItsLinkAndItsLearnedAddresses) {
    SimCore core;
    auto onPort = [&](int p) {
        int n = 0;
        // Counts the learned MAC entries whose zero-based port is p.
        for (const auto& e : core.MacTable().Entries()) n += e.port == p;
        return n;
    };
    ASSERT_GT(onPort(1), 0);
    // 136 (0x88) in the control register switches port 2 off. The link loses its up bit and the
    // entries learned on that port are removed.
    core.Handle(WriteRequest(1, PortControl(1), {136}));
    EXPECT_EQ(core.Holding(PortControl(1)), 136);
    EXPECT_EQ(core.Holding(PortLink(1)) & kLinkUp, 0);
    EXPECT_EQ(onPort(1), 0);
    core.Handle(WriteRequest(1, PortControl(1), {0}));
    // Writing 0 switches the port back on: the link comes back at 100 full duplex and addresses
    // are learned again.
    EXPECT_EQ(core.Holding(PortLink(1)), kLink100Full);
    EXPECT_GT(onPort(1), 0);
}

TEST(SimCore, ForcedModeShowsInTheLinkState) {
    SimCore core;
    const struct {
        uint16_t mode, link;
    } cases[] = {{0xFF, kLink100Full},
                 {0xDF, kLink100Half},
                 {0xBF, kLink10Full},
                 {0x9F, kLink10Half},
                 {0x5F, kLink100Full}};
    // All cases run in turn on one core, so each mode write must replace the link that the one
    // before set.
    for (const auto& c : cases) {
        core.Handle(WriteRequest(1, PortMode(0), {c.mode}));
        EXPECT_EQ(core.Holding(PortLink(0)), c.link) << std::hex << c.mode;
    }
    core.Handle(WriteRequest(1, PortMode(4), {0xFF}));
    EXPECT_EQ(core.Holding(PortLink(4)), 0) << "forcing does not plug a cable in";
}

TEST(SimCore, SettingTheLinkRegisterPlugsOrUnplugsTheCable) {
    SimCore core;
    // A nonzero link value plugs a cable into port 5 with that state. The state is kept while the
    // port is switched off with 0x88 and shows again after control goes back to 0.
    core.Set(PortLink(4), kLink10Half);
    EXPECT_EQ(core.Holding(PortLink(4)), kLink10Half);
    core.Set(PortControl(4), 0x88);
    EXPECT_EQ(core.Holding(PortLink(4)), 0) << "switched off";
    core.Set(PortControl(4), 0);
    EXPECT_EQ(core.Holding(PortLink(4)), kLink10Half);
    core.Set(PortLink(0), 0);
    EXPECT_EQ(core.Holding(PortLink(0)), 0);
}

TEST(SimCore, RefuseWritesUsesTheGivenCode) {
    SimCore core;
    // refuseWrites holds the exception code to answer every write with; 0 turns the refusal off.
    core.faults.refuseWrites = 6;
    EXPECT_EQ(ExceptionCode(core.Handle(WriteRequest(1, 3, {0}))), 6);
    // The refused write left register 3 at its default.
    EXPECT_EQ(core.Holding(3), 0x0004);
    EXPECT_EQ(ReplyRegisters(core.Handle(ReadRequest(1, 3, 3, 1))).size(), 1u)
        << "reads still answered";
}

// --- Framing: bytes as they come off the line ------------------------------------------------

TEST(SimCore, RequestSplitAnywhereIsAnsweredOnceComplete) {
    const std::string write = WriteRequest(1, 256, {1, 2, 3});
    // Tries every split point, from 1 byte to all but one, each on a new core.
    for (size_t cut = 1; cut < write.size(); ++cut) {
        SimCore core;
        EXPECT_TRUE(core.Receive(write.substr(0, cut)).empty()) << cut;
        const auto replies = core.Receive(write.substr(cut));
        ASSERT_EQ(replies.size(), 1u) << cut;
        EXPECT_EQ(replies[0], WithCrc(Bytes({1, 16, 1, 0, 0, 3})));
    }
}

TEST(SimCore, RequestsBackToBackAreAnsweredInOrder) {
    SimCore core;
    const auto replies =
        core.Receive(ReadRequest(1, 3, 0, 1) + WriteRequest(1, 3, {5}) + ReadRequest(2, 3, 3, 1));
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(ReplyRegisters(replies[0]), std::vector<uint16_t>{0x0107});
    EXPECT_EQ(ReplyRegisters(replies[2]), std::vector<uint16_t>{5});
}

TEST(SimCore, GarbageIsEndedBySilenceAndForgotten) {
    SimCore core;
    EXPECT_TRUE(core.Receive(Bytes({0x55, 0x99, 0x12})).empty());
    // 30 ms of silence ends the garbage frame, and it is thrown away without a reply.
    EXPECT_TRUE(core.Advance(milliseconds(30)).empty());
    const auto replies = core.Receive(ReadRequest(1, 3, 0, 1));
    ASSERT_EQ(replies.size(), 1u) << "the next request starts clean";
    EXPECT_EQ(ReplyRegisters(replies[0]), std::vector<uint16_t>{0x0107});
}

TEST(SimCore, UnknownFunctionWithGoodCrcIsRefusedAfterSilence) {
    SimCore core;
    EXPECT_TRUE(core.Receive(WithCrc(Bytes({1, 0x2B, 0x0E, 1, 0}))).empty());
    // Receive alone gives no reply to this frame; it is answered, with exception 1, only after
    // Advance reports the silence.
    const auto replies = core.Advance(milliseconds(20));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ExceptionCode(replies[0]), 1);
}

TEST(SimCore, HalfARequestThenSilenceIsDropped) {
    SimCore core;
    const std::string read = ReadRequest(1, 3, 0, 1);
    core.Receive(read.substr(0, 4));
    // The first 4 bytes are dropped after the silence, so the remaining bytes arrive without a
    // start and are not taken as a request.
    EXPECT_TRUE(core.Advance(milliseconds(50)).empty());
    EXPECT_TRUE(core.Receive(read.substr(4)).empty()) << "the tail alone is no request";
    // A second silence clears the tail before the full read is sent.
    core.Advance(milliseconds(50));
    EXPECT_EQ(core.Receive(read).size(), 1u);
}

TEST(SimCore, WireFaults) {
    SimCore core;
    const std::string read = ReadRequest(1, 3, 0, 4);
    core.faults.silent = true;
    EXPECT_TRUE(core.Receive(WriteRequest(1, 3, {9})).empty());
    EXPECT_EQ(core.Holding(3), 0x0004) << "a silent controller hears nothing either";
    core.faults.silent = false;
    // drop = 1 loses every reply but still carries out the request.
    core.faults.drop = 1;
    EXPECT_TRUE(core.Receive(WriteRequest(1, 3, {9})).empty());
    EXPECT_EQ(core.Holding(3), 9) << "a lost reply still means the write happened";
    core.faults.drop = 0;
    // corrupt is the share of replies sent with a bad CRC; at 1 every reply is bad.
    core.faults.corrupt = 1;
    auto replies = core.Receive(read);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(CrcOk(replies[0]));
    core.faults.corrupt = 0.5;
    int bad = 0;
    // at(0) throws if a read goes unanswered. With a share of 0.5, about 200 of 400 replies are
    // expected to be bad, and 120 to 280 are accepted.
    for (int i = 0; i < 400; ++i) bad += !CrcOk(core.Receive(read).at(0));
    EXPECT_GT(bad, 120);
    EXPECT_LT(bad, 280);
}

TEST(SimCore, RandomBytesNeverBreakIt) {
    SimCore core;
    // A fixed seed makes the junk the same on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), len(1, 300);
    for (int round = 0; round < 2000; ++round) {
        std::string junk;
        const int n = len(rng);
        for (int i = 0; i < n; ++i) junk.push_back(static_cast<char>(byte(rng)));
        core.Receive(junk);
        if (round % 3 == 0) core.Advance(milliseconds(15));
        // Junk can put the core into its loader; 4000 ms of quiet brings it back, so later rounds
        // test normal framing again.
        if (core.InLoader()) core.Advance(milliseconds(4000));
    }
    // The closing 4000 ms ends any loader session, and the 50 ms ends any partial frame, so the
    // final read must come back clean.
    core.Advance(milliseconds(4000));
    core.Advance(milliseconds(50));
    const auto replies = core.Receive(ReadRequest(1, 3, 0, 1));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ReplyRegisters(replies[0]), std::vector<uint16_t>{0x0107});
}

}  // namespace
}  // namespace sw::sim
