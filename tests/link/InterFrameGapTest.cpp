// The silence the link keeps on the line between the last byte it received and the next message
// it sends, whatever that message is and at either line speed.
#include <QElapsedTimer>

#include "LinkFixture.h"
#include "link/Messages.h"

namespace sw::test {

using std::chrono::microseconds;
using std::chrono::milliseconds;

class GapTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        st.CommsStep = 0;
        st.FirstReadPending = false;
    }
    std::string StepZeroReply() { return ReadReply(125u, 1); }
    // The waiting message stays a microsecond before the silence since the last byte received
    // has passed, and leaves when it has.
    void ExpectLeavesWhenTheSilenceHasPassed() {
        clock.Advance(frmComms::kInterFrameGap - microseconds(1));
        comms->GapTimer_Timer();
        EXPECT_TRUE(port.written.empty());
        clock.Advance(microseconds(1));
        comms->GapTimer_Timer();
        EXPECT_EQ(port.written.size(), 1u);
    }
    void MarkBlocks(std::initializer_list<int> blocks) {
        for (int b : blocks) st.BlockMap[b / 16] |= 1 << (b % 16);
        host.progressMaximum = static_cast<int>(blocks.size());
        for (int b : blocks)
            for (int i = 0; i < kBlockBytes; ++i) st.SoftwareImage[b][i] = (b + i) & 0xFF;
    }
    std::string Row(int block) {
        std::string s;
        for (int v : st.SoftwareImage[block]) s.push_back(static_cast<char>(v));
        return s;
    }
    // The loader has answered the wake-up byte: the link is about to send its first block.
    void WakeUpAnswered() {
        st.CommsStep = 101;
        st.DownloadTries = 1;
        port.settings = kLoaderLine;
        port.Feed(Bytes({0xC1, 0x53}));
        TickTimer2(frmComms::kEndTicks);
    }
};

// Each kind of message, put on the way right after the last byte the link received.
enum class Waiting { PollRequest, Write, FirstBlock, NextBlock };

class GapEveryMessageTest : public GapTest, public ::testing::WithParamInterface<Waiting> {
protected:
    // Arranges the case; returns the message that is to leave.
    std::string Arrange() {
        switch (GetParam()) {
            case Waiting::PollRequest:
                port.Feed(StepZeroReply());
                return FromHex("01 03 00 7D 00 22 55 CB");
            case Waiting::Write:
                SetRow(0, 1, 110, 18, 65);
                Queue(1);
                port.Feed(StepZeroReply());
                return WithCrc(st, WriteMessage(st.RequestTable[0]));
            case Waiting::FirstBlock:
                MarkBlocks({4, 9});
                WakeUpAnswered();
                return Row(4);
            case Waiting::NextBlock:
                MarkBlocks({4, 9});
                WakeUpAnswered();
                PassGap();
                port.written.clear();
                clock.Advance(milliseconds(15));  // block 4 has crossed the line
                port.Feed("K");
                return Row(9);
        }
        return {};
    }
};

// The message leaves once 1.75 ms of silence have passed, not a microsecond sooner.
TEST_P(GapEveryMessageTest, NothingLeavesSoonerThanTheGapAfterTheLastByteReceived) {
    const std::string expected = Arrange();
    ASSERT_TRUE(port.written.empty());
    EXPECT_TRUE(comms->GapTimerRunning());
    EXPECT_EQ(comms->GapTimerInterval(), frmComms::kInterFrameGap) << "the whole gap, not rounded";

    clock.Advance(frmComms::kInterFrameGap - microseconds(1));
    comms->GapTimer_Timer();
    EXPECT_TRUE(port.written.empty());
    EXPECT_TRUE(comms->GapTimerRunning()) << "set again for the rest of the gap";
    EXPECT_EQ(comms->GapTimerInterval(), microseconds(1));

    clock.Advance(microseconds(1));
    comms->GapTimer_Timer();
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(Hex(port.written[0]), Hex(expected));
    EXPECT_FALSE(comms->GapTimerRunning()) << "nothing waits: the idle link wakes nothing";
}

std::string WaitingName(const ::testing::TestParamInfo<Waiting>& info) {
    static const char* const kNames[] = {"PollRequestAfterAReadReply", "WriteAfterAReadReply",
                                         "FirstBlockAfterTheWakeUpAnswer",
                                         "NextBlockAfterABlocksAnswer"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Link, GapEveryMessageTest,
                         ::testing::Values(Waiting::PollRequest, Waiting::Write,
                                           Waiting::FirstBlock, Waiting::NextBlock),
                         WaitingName);

TEST_F(GapTest, BytesArrivingDuringTheWaitStartTheSilenceAgain) {
    port.Feed(StepZeroReply());
    clock.Advance(milliseconds(1));
    port.Feed(std::string(1, '\0'));  // a stray byte on the line
    ExpectLeavesWhenTheSilenceHasPassed();
}

// A message put on its way part of the way into the silence waits for exactly the rest of it, to
// the microsecond (a timer of whole milliseconds would wait 1 or 2 ms instead of 0.75).
TEST_F(GapTest, TimerIsSetForTheRestOfTheSilenceToTheMicrosecond) {
    port.Feed(StepZeroReply());
    clock.Advance(milliseconds(1));
    comms->GapTimer_Timer();
    ASSERT_TRUE(port.written.empty());
    EXPECT_EQ(comms->GapTimerInterval(), microseconds(750));
    clock.Advance(microseconds(750));
    comms->GapTimer_Timer();
    EXPECT_EQ(port.written.size(), 1u);
}

// The event loop may see the gap timer before bytes that have already come in: they restart the
// silence all the same.
TEST_F(GapTest, BytesAtThePortNotYetHandedOverRestartTheSilence) {
    port.Feed(StepZeroReply());
    clock.Advance(frmComms::kInterFrameGap);
    port.unseen = std::string(1, '\0');
    comms->GapTimer_Timer();
    EXPECT_TRUE(port.written.empty());
    EXPECT_TRUE(comms->GapTimerRunning());
    EXPECT_EQ(comms->GapTimerInterval(), frmComms::kInterFrameGap);

    clock.Advance(microseconds(10));
    port.ReportUnseen();
    ExpectLeavesWhenTheSilenceHasPassed();
}

// A block's answer may come as soon as the block has crossed the line, counted from when the
// write began: a write that returns late (a busy machine) must not make the answer look early.
TEST_F(GapTest, BlockAnswerCountsFromWhenTheBlockBeganToLeave) {
    MarkBlocks({4, 9});
    WakeUpAnswered();
    port.onWrite = [this] { clock.Advance(milliseconds(5)); };
    PassGap();  // block 4 goes; the write returns 5 ms later
    port.onWrite = nullptr;
    ASSERT_EQ(port.written.size(), 1u);
    clock.Advance(milliseconds(7));  // 12 ms after the write began: 69 bytes at 57600 baud passed
    port.Feed("K");
    PassGap();
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(Hex(port.written[1]), Hex(Row(9)));
}

TEST_F(GapTest, MessageLongAfterTheLastByteGoesAtOnce) {
    port.Feed("\x07");
    TickTimer2(frmComms::kEndTicks);
    clock.Advance(std::chrono::seconds(1));
    TickTimer1(10);  // the repeat of a request nobody answered
    EXPECT_EQ(port.written.size(), 1u);
    EXPECT_FALSE(comms->GapTimerRunning());
}

TEST_F(GapTest, MessageWaitingWhileThePortClosesIsDropped) {
    port.Feed(StepZeroReply());
    port.open = false;
    PassGap();
    EXPECT_TRUE(port.written.empty());
    EXPECT_FALSE(comms->GapTimerRunning());
}

// The Qt timer alone carries the waiting message out: nothing has to poll for it.
TEST_F(GapTest, GapTimerSendsTheMessageWhenTheSilenceHasPassed) {
    port.Feed(StepZeroReply());
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(port.written.empty()) << "this clock has not moved: the gap has not passed";
    clock.Advance(frmComms::kInterFrameGap);
    wait.restart();
    while (port.written.empty() && wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(port.written.size(), 1u);
}

}  // namespace sw::test
