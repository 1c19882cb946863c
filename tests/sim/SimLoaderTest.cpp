// The controller's loader: the restart command, the wake-up, program blocks and the return to
// normal operation.
#include <gtest/gtest.h>

#include "SimCore.h"
#include "SimTestHelpers.h"

namespace sw::sim {
namespace {

using namespace sw::sim::test;
using std::chrono::milliseconds;

// A block record as the tool sends it: 0, address, 64, data, checksum.
std::string Block(int address, uint8_t fill) {
    // The record is a zero byte, the address high byte first, the length 64, then 64 data bytes
    // counting up from fill and wrapping as bytes.
    std::string b = Bytes({0, address >> 8, address & 0xFF, 64});
    for (int i = 0; i < 64; ++i) b.push_back(static_cast<char>(fill + i));
    unsigned sum = 0;
    for (char c : b) sum += static_cast<uint8_t>(c);
    // The checksum makes the byte sum of the whole record 0 modulo 256. For example, a sum ending
    // in 0x34 gives 0xCC; the outer % 256 turns 256 into 0 when the sum already ends in 0x00.
    b.push_back(static_cast<char>((256 - sum % 256) % 256));
    return b;
}

class SimLoader : public ::testing::Test {
protected:
    // Restart into the loader and wake it; returns the wake-up answer.
    std::vector<std::string> EnterAndWake() {
        // The core must be in its loader right after the restart command, and after one quiet
        // second it is woken with one byte.
        EXPECT_TRUE(core.Receive(kRestartCommand).empty()) << "the restart command is not answered";
        EXPECT_TRUE(core.InLoader());
        core.Advance(milliseconds(1000));
        return core.Receive(Bytes({0xC1}));
    }
    SimCore core;
};

TEST_F(SimLoader, WakeUpAnswersWithTheIdentificationCode) {
    const auto answers = EnterAndWake();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_GE(answers[0].size(), 2u);
    // The second byte of the wake-up answer is the loader's identification code.
    EXPECT_EQ(ByteAt(answers[0], 1), kLoaderId);
    // Asked again (the first answer got lost): answered again.
    EXPECT_EQ(core.Receive(Bytes({0xC1})).size(), 1u);
}

TEST_F(SimLoader, GoodBlocksAreAcceptedAndWrittenToProgramMemory) {
    EnterAndWake();
    // "K" accepts a block and "N" refuses it.
    EXPECT_EQ(core.Receive(Block(0x0000, 0x10)), std::vector<std::string>{"K"});
    EXPECT_EQ(core.Receive(Block(0xBF00, 0x80)), std::vector<std::string>{"K"});
    const auto& m = core.LoaderState().Memory();
    // Program memory is 0xC000 bytes.
    ASSERT_EQ(m.size(), 0xC000u);
    EXPECT_EQ(m[0], 0x10);
    EXPECT_EQ(m[63], 0x10 + 63);
    EXPECT_EQ(m[64], 0xFF) << "untouched memory reads 0xFF";
    EXPECT_EQ(m[0xBF3F], 0x80 + 63);
}

TEST_F(SimLoader, BadBlocksAreRefused) {
    EnterAndWake();
    std::string badSum = Block(0x0040, 1);
    badSum.back() ^= 1;
    std::string badLength = Block(0x0040, 1);
    badLength[3] = 63;
    // The cases are: a flipped checksum, a length byte of 63 with 64 data bytes still sent, an
    // address of 0x0020 off the 64-byte steps the accepted blocks keep, and 0xC000, just past the
    // end of memory.
    const std::string cases[] = {badSum, badLength, Block(0x0020, 1), Block(0xC000, 1)};
    for (const auto& block : cases) EXPECT_EQ(core.Receive(block), std::vector<std::string>{"N"});
    EXPECT_EQ(core.LoaderState().AcceptedBlocks(), 0);
}

TEST_F(SimLoader, BlockArrivingInPiecesIsOneBlock) {
    EnterAndWake();
    const std::string block = Block(0x0100, 7);
    // The first 30 bytes alone get no answer; the block is answered only once all its bytes are
    // in.
    EXPECT_TRUE(core.Receive(block.substr(0, 30)).empty());
    EXPECT_EQ(core.Receive(block.substr(30)), std::vector<std::string>{"K"});
}

TEST_F(SimLoader, RefusingAndSilentLoaders) {
    core.faults.loaderRefuse = true;
    // loaderRefuse answers the wake-up but refuses every block.
    EXPECT_EQ(EnterAndWake().size(), 1u) << "a refusing loader still answers the wake-up";
    EXPECT_EQ(core.Receive(Block(0, 1)), std::vector<std::string>{"N"});
    core.faults.loaderRefuse = false;
    core.faults.loaderSilent = true;
    // The core is still in the loader from EnterAndWake; loaderSilent answers neither the wake-up
    // nor the blocks.
    EXPECT_TRUE(core.Receive(Bytes({0xC1})).empty());
    EXPECT_TRUE(core.Receive(Block(0, 1)).empty());
}

TEST_F(SimLoader, TrailingBytesFollowEveryAnswerAsAMessageOfTheirOwn) {
    core.faults.loaderTrail = "\r\n";
    const auto hello = EnterAndWake();
    ASSERT_EQ(hello.size(), 2u);
    EXPECT_EQ(ByteAt(hello[0], 1), kLoaderId);
    EXPECT_EQ(hello[1], "\r\n");
    // The trailing bytes come as a separate message after each answer, both "K" and "N".
    EXPECT_EQ(core.Receive(Block(0x0040, 1)), (std::vector<std::string>{"K", "\r\n"}));
    core.faults.loaderRefuse = true;
    EXPECT_EQ(core.Receive(Block(0x0080, 1)), (std::vector<std::string>{"N", "\r\n"}));
}

TEST_F(SimLoader, CountsBlocksThatDoNotFollowTheirPredecessor) {
    EnterAndWake();
    // Sends 0x0000, 0x0040, the same 0x0040 again, a jump forward to 0x0100, a step back to
    // 0x00C0, then 0x0140.
    for (int address : {0x0000, 0x0040, 0x0040, 0x0100, 0x00C0, 0x0140})
        core.Receive(Block(address, 3));
    EXPECT_EQ(core.LoaderState().ReceivedBlocks(), 6);
    // The jumps forward, to 0x0100 and to 0x0140, do not count as out of order.
    EXPECT_EQ(core.LoaderState().OutOfOrderBlocks(), 2) << "the repeat and the step back";
}

TEST_F(SimLoader, QuietLoaderRestartsTheControllerWithSavedSettingsOnly) {
    core.Handle(WriteRequest(1, 3, {0x0085}));  // applied only
    core.Handle(WriteRequest(2, 5, {0x0081}));  // saved
    EnterAndWake();
    core.Receive(Block(0x0000, 0x20));
    EXPECT_TRUE(core.Receive(ReadRequest(1, 3, 0, 1)).empty())
        << "the loader does not answer polls";
    core.Advance(milliseconds(2000));
    EXPECT_TRUE(core.InLoader());
    core.Receive(ReadRequest(1, 3, 0, 1));  // polls do not keep it waiting
    // 3.5 s after the last block with no further blocks, the loader gives up, even with a poll in
    // between.
    core.Advance(milliseconds(1500));
    EXPECT_FALSE(core.InLoader());
    // The restart reloads the settings: the applied-only register 3 goes back to 0x0004, and the
    // saved register 5 keeps 0x0081.
    EXPECT_EQ(core.Holding(3), 0x0004);
    EXPECT_EQ(core.Holding(5), 0x0081);
    // The program memory the session filled is handed out once, starting with the block written at
    // 0.
    auto firmware = core.TakeFirmware();
    ASSERT_TRUE(firmware);
    EXPECT_EQ((*firmware)[0], 0x20);
    EXPECT_FALSE(core.TakeFirmware()) << "given out once";
    // 50 ms of silence clears the framing before the next poll.
    core.Advance(milliseconds(50));
    EXPECT_EQ(core.Receive(ReadRequest(1, 3, 0, 1)).size(), 1u) << "normal operation again";
}

TEST_F(SimLoader, SessionWithoutBlocksLeavesNoFirmware) {
    EnterAndWake();
    // Without blocks the loader still leaves after 4 s of quiet, but hands out no firmware.
    core.Advance(milliseconds(4000));
    EXPECT_FALSE(core.InLoader());
    EXPECT_FALSE(core.TakeFirmware());
}

TEST_F(SimLoader, RestartCommandWithAnythingChangedIsJustACoilWrite) {
    std::string other = kRestartCommand.substr(0, 11);
    // Changing byte 10 and adding a new CRC gives a valid coil write that is no longer the restart
    // command, so it is refused with code 2 and the loader is not entered.
    other[10] = 0x55;
    EXPECT_EQ(ExceptionCode(core.Handle(WithCrc(other))), 2);
    EXPECT_FALSE(core.InLoader());
}

}  // namespace
}  // namespace sw::sim
