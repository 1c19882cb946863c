// Receiving: when a reply ends, what is dropped, and the link's timers.
#include "LinkFixture.h"

namespace sw::test {

// Each test starts at poll step 0 with the first read no longer pending, so a fed read reply is
// taken as the step-0 answer.
class ReceiveTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        st.CommsStep = 0;
        st.FirstReadPending = false;
    }
    // Register i holds i + 1, so a decode shows as SettingsImage[0] turning from 0 to 1 and
    // SettingsImage[124] becoming 125; the reply is 255 bytes.
    std::string StepZeroReply() {
        std::vector<int> regs(125);
        for (int i = 0; i < 125; ++i) regs[i] = i + 1;
        return ReadReply(regs);
    }
};

// Timer2 runs only while part of a message waits; the bytes that complete the reply stop it on
// arrival.
TEST_F(ReceiveTest, IdleLinkDoesNotTick) {
    comms->Form_Load();
    EXPECT_FALSE(comms->Timer2Running());
    port.Feed(StepZeroReply().substr(0, 10));
    EXPECT_TRUE(comms->Timer2Running());
    port.Feed(StepZeroReply().substr(10));
    EXPECT_FALSE(comms->Timer2Running()) << "decoded at once, nothing waits";
}

// The pieces are 1, 2, 200 and 52 bytes, with Timer2 ticks between them; nothing is decoded on a
// tick, only when the last piece lands.
TEST_F(ReceiveTest, ReplyInBurstsIsDecodedOnceAndAtOnce) {
    const std::string reply = StepZeroReply();
    ASSERT_EQ(reply.size(), 255u);
    port.Feed(reply.substr(0, 1));
    TickTimer2(4);
    port.Feed(reply.substr(1, 2));
    TickTimer2(4);
    port.Feed(reply.substr(3, 200));
    TickTimer2(4);
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(st.SettingsImage[0], 0);
    port.Feed(reply.substr(203));
    // No further tick needed: the complete reply was decoded on arrival.
    EXPECT_EQ(st.SettingsImage[0], 1);
    EXPECT_EQ(st.SettingsImage[124], 125);
    EXPECT_TRUE(port.written.empty()) << "the next request waits for the inter-frame silence";
    // The next request goes out only after the inter-frame silence, and the step then moves on to
    // 1.
    PassGap();
    EXPECT_EQ(port.written.size(), 1u);
    EXPECT_EQ(st.CommsStep, 1);
    EXPECT_TRUE(st.RxBuffer.empty());
    // A hundred more ticks show the reply is not decoded again: still one request and one refresh.
    TickTimer2(100);
    EXPECT_EQ(port.written.size(), 1u) << "decoded once";
    EXPECT_EQ(host.refreshes, 1);
}

// SetRow and Queue set up a pending write, so the 8-byte acknowledgement and the 5-byte refusal
// are each matched against a write request.
TEST_F(ReceiveTest, ShortAndWriteRepliesEndAtTheirLength) {
    // Exception reply (5 bytes) and write acknowledgement (8 bytes) are complete on arrival too.
    SetRow(0, 1, 0, 96);
    Queue(1);
    comms->send_packet();
    port.Feed(WriteAck());
    EXPECT_EQ(host.LastStatus(), "GENERAL SETTINGS SENT TO SWITCH (NOT SAVED!!!)");

    Queue(1);
    comms->send_packet();
    port.Feed(Refusal(0x10, 4));
    EXPECT_EQ(host.LastStatus(), "FAILED TO SEND GENERAL SETTINGS, ERROR=4");
}

// 100 of the 255 bytes survive kPartialEndTicks - 1 ticks and are dropped on the next; the other
// 155 bytes, arriving later, are not taken as a reply.
TEST_F(ReceiveTest, BrokenOffBeginningIsDroppedAfterItsWait) {
    port.Feed(StepZeroReply().substr(0, 100));
    TickTimer2(frmComms::kPartialEndTicks - 1);
    EXPECT_EQ(st.RxBuffer.size(), 100u);
    EXPECT_TRUE(comms->Timer2Running());
    TickTimer2(1);
    EXPECT_TRUE(st.RxBuffer.empty());
    EXPECT_FALSE(comms->Timer2Running());
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(st.CommsStep, 0);
    // The rest arriving later is no reply either.
    port.Feed(StepZeroReply().substr(100));
    TickTimer2(frmComms::kPartialEndTicks);
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(st.SettingsImage[0], 0);
}

// Each case survives kEndTicks - 1 ticks and is cleared on the next, with no request sent; the
// last case is a valid reply followed by one extra byte.
TEST_F(ReceiveTest, AnythingElseEndsAfterFiveTicks) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unknown function", Bytes({0x01, 0x07, 0x00, 0x01})},
        {"function of another step", FromHex("01 04 02 00 05 00 00")},
        {"complete length, wrong CRC", FromHex("01 03 02 00 05 00 00")},
        {"more than one reply", ReadReply(std::vector<int>{1}) + "\x01"},
    };
    for (const auto& c : cases) {
        port.written.clear();
        port.Feed(c.bytes);
        TickTimer2(frmComms::kEndTicks - 1);
        EXPECT_FALSE(st.RxBuffer.empty()) << c.what;
        TickTimer2(1);
        EXPECT_TRUE(st.RxBuffer.empty()) << c.what;
        EXPECT_FALSE(comms->Timer2Running()) << c.what;
        EXPECT_TRUE(port.written.empty()) << c.what;
    }
}

// What ends by silence and passes the CRC check is still decoded (here a read reply that
// arrives during a write: it stores nothing and the write goes out again).
TEST_F(ReceiveTest, SilenceEndsAValidMessageOfAnotherStep) {
    // A write is pending when a valid read reply arrives; after the silence it stores nothing, and
    // the request sent again carries function 0x10.
    SetRow(0, 1, 0, 96);
    Queue(1);
    comms->send_packet();
    port.written.clear();
    port.Feed(ReadReply(125u, 3));
    TickTimer2(frmComms::kEndTicks);
    PassGap();
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(port.written[0][1]), 0x10);
    EXPECT_EQ(st.SettingsImage[0], 0);
}

// 4000 bytes arrive in 40-byte bursts with two ticks between them, yet the buffer never holds more
// than 301 bytes; after kEndTicks it is empty and a real reply decodes as usual.
TEST_F(ReceiveTest, EndlessStreamIsNeverHeldBeyondAReply) {
    std::string noise(40, '\x55');
    for (int i = 0; i < 100; ++i) {
        port.Feed(noise);
        ASSERT_LE(st.RxBuffer.size(), 301u);
        TickTimer2(2);
    }
    TickTimer2(frmComms::kEndTicks);
    EXPECT_TRUE(st.RxBuffer.empty());
    EXPECT_TRUE(port.written.empty());
    // The next reply is received normally.
    port.Feed(StepZeroReply());
    EXPECT_EQ(st.SettingsImage[0], 1);
}

// Step 7 is set beforehand; Form_Load returns to step 0, so the first request is the step-0 read.
TEST_F(ReceiveTest, FormLoadStartsWithPollStepZero) {
    st.CommsStep = 7;
    comms->Form_Load();
    comms->send_packet();
    EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB");
}

// Timer1: one request a second without a switch, offline at the third silent second.
TEST_F(ReceiveTest, NoSwitchMeansOneRequestASecondAndOfflineAtTheThird) {
    // Ten Timer1 ticks make a second, and only the tenth sends. Offline is reported at seconds 3
    // and 6, since second / 3 is 1 and then 2.
    for (int second = 1; second <= 6; ++second) {
        TickTimer1(9);
        EXPECT_EQ(port.written.size(), static_cast<size_t>(second - 1)) << second;
        TickTimer1(1);
        EXPECT_EQ(port.written.size(), static_cast<size_t>(second)) << second;
        EXPECT_EQ(host.offlines, second / 3) << second;
    }
    // Each offline second closed and reopened the port.
    EXPECT_EQ(port.closes, 2);
    EXPECT_EQ(port.opens, 2);
    EXPECT_TRUE(port.open);
    EXPECT_EQ(st.NoReplyCount, 0);
}

// Thirty ticks are three silent seconds: offline is still reported, but the port is neither closed
// nor reopened.
TEST_F(ReceiveTest, PortLeftAloneWhileThePortDialogIsOpen) {
    host.commSettingVisible = true;
    TickTimer1(30);
    EXPECT_EQ(host.offlines, 1);
    EXPECT_EQ(port.closes, 0);
    EXPECT_EQ(port.opens, 0);
}

// Error 8012 makes the reopen at the third second fail. Each further ten ticks tries again, and
// the second that succeeds sends its request.
TEST_F(ReceiveTest, FailedReopenIsRetriedEverySilentSecond) {
    port.openError = 8012;
    TickTimer1(30);
    EXPECT_EQ(host.offlines, 1);
    EXPECT_FALSE(port.open);
    EXPECT_EQ(port.opens, 1);
    port.written.clear();
    TickTimer1(10);
    EXPECT_EQ(port.opens, 2);
    TickTimer1(10);
    EXPECT_EQ(port.opens, 3);
    port.openError = 0;
    TickTimer1(10);
    EXPECT_TRUE(port.open);
    EXPECT_EQ(port.opens, 4);
    EXPECT_EQ(port.written.size(), 1u) << "only the request of the second that reopened it";
    TickTimer1(10);
    EXPECT_EQ(port.opens, 4) << "no more attempts once open";
    EXPECT_EQ(port.written.size(), 2u);
}

// Each pass runs nine Timer1 ticks, then two stray bytes that are dropped after kEndTicks; over
// the 100 passes no request and no offline follow.
TEST_F(ReceiveTest, ArrivalsThatNeverFormAMessageHoldOffBoth) {
    for (int i = 0; i < 100; ++i) {  // ten seconds: a stray byte every 900 ms
        TickTimer1(9);
        port.Feed("\x07\x07");
        TickTimer2(frmComms::kEndTicks);
    }
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(host.offlines, 0);
    EXPECT_EQ(st.NoReplyCount, 0);
    // Once they stop, the request is repeated after a second and offline follows.
    for (int second = 0; second < 3; ++second) {
        clock.Advance(std::chrono::seconds(1));
        TickTimer1(10);
    }
    EXPECT_EQ(port.written.size(), 3u);
    EXPECT_EQ(host.offlines, 1);
}

// Twenty ticks leave two silent seconds; the decoded reply resets the count, so twenty more ticks
// stop short of offline.
TEST_F(ReceiveTest, ADecodedReplyResetsTheSilentSeconds) {
    TickTimer1(20);
    EXPECT_EQ(st.NoReplyCount, 2);
    port.Feed(StepZeroReply());
    EXPECT_EQ(st.NoReplyCount, 0);
    TickTimer1(20);
    EXPECT_EQ(host.offlines, 0);
}

// At 299.999 s after EditTime editing stays on; at 300 s it ends, with one lock, RefreshCountdown
// at 1 and the status text. A later tick does not lock again.
TEST_F(ReceiveTest, EditingTimesOutAfterThreeHundredSeconds) {
    using std::chrono::seconds;
    const auto noon = clock.now;  // 12:00:00
    st.EditingEnabled = true;
    st.EditTime = noon;
    clock.now = noon + seconds(299) + std::chrono::milliseconds(999);
    comms->Timer1_Timer();
    EXPECT_TRUE(st.EditingEnabled);
    clock.now = noon + seconds(300);
    comms->Timer1_Timer();
    EXPECT_FALSE(st.EditingEnabled);
    EXPECT_EQ(host.locks, 1);
    EXPECT_EQ(st.RefreshCountdown, 1);
    EXPECT_EQ(host.LastStatus(), "EDITING VALUES TIMED OUT");
    comms->Timer1_Timer();
    EXPECT_EQ(host.locks, 1) << "once";

    // A write at 12:04:00 moves the end to 12:09:00.
    st.EditingEnabled = true;
    st.EditTime = noon;
    clock.now = noon + seconds(240);
    SetRow(0, 1, 0, 96);
    Queue(1);
    comms->send_packet();
    clock.now = noon + seconds(539);
    comms->Timer1_Timer();
    EXPECT_TRUE(st.EditingEnabled);
    clock.now = noon + seconds(540);
    comms->Timer1_Timer();
    EXPECT_FALSE(st.EditingEnabled);
}

// Only 299.1 s pass here, yet editing ends, so whole clock seconds are counted.
TEST_F(ReceiveTest, EditingCountsWholeClockSeconds) {
    // 12:00:00.900 to 12:05:00.000 is 300 second boundaries, though not quite 300 seconds.
    st.EditingEnabled = true;
    st.EditTime = clock.now + std::chrono::milliseconds(900);
    clock.now += std::chrono::seconds(300);
    comms->Timer1_Timer();
    EXPECT_FALSE(st.EditingEnabled);
}

// Timer3 stores the load of slot LoadSlot, clears both counts and moves to the next slot. At speed
// 2, 125000 bytes make 1, so 1250000 gives 10; 12625000 and 13000000 are capped at 100. 312500
// gives 2 and 437500 gives 4, as 2.5 and 3.5 rounded to even. Speed 1 needs a tenth of the bytes,
// and speeds 0 and 3 give 0.
TEST_F(ReceiveTest, PortLoads) {
    struct Case {
        int speed;
        double bytes;
        int load;
    } cases[] = {
        {2, 1250000, 10},  {2, 13000000, 100}, {2, 12500000, 100}, {2, 12625000, 100},
        {2, 312500, 2},    {2, 437500, 4},     {2, 62499, 0},      {1, 125000, 10},
        {1, 1300000, 100}, {0, 5000000, 0},    {3, 5000000, 0},
    };
    for (const Case& c : cases) {
        st.LoadSlot = 2;
        st.PortTraffic[3].Speed = static_cast<int16_t>(c.speed);
        st.PortTraffic[3].RxByteCount = c.bytes;
        st.PortTraffic[3].TxByteCount = c.bytes / 2;
        comms->Timer3_Timer();
        EXPECT_EQ(st.PortTraffic[3].RxLoad[2], c.load) << c.speed << " " << c.bytes;
        EXPECT_EQ(st.PortTraffic[3].RxByteCount, 0);
        EXPECT_EQ(st.PortTraffic[3].TxByteCount, 0);
        EXPECT_EQ(st.LoadSlot, 3);
    }
}

// A warm-up cycle leaves loads, counts and slot untouched. Then five calls with 125000 to 625000
// bytes fill slots 0 to 4 with 1 to 5, and the slot wraps to 0.
TEST_F(ReceiveTest, LoadSlotsCycleAndWarmUpKeepsThem) {
    st.PortTraffic[0].Speed = 2;
    st.PortTraffic[0].TxLoad = {7, 7, 7, 7, 7, 7};
    st.WarmUpCycles = 1;
    st.PortTraffic[0].TxByteCount = 1250000;
    comms->Timer3_Timer();
    EXPECT_EQ(st.PortTraffic[0].TxLoad[0], 7);
    EXPECT_EQ(st.PortTraffic[0].TxByteCount, 1250000);
    EXPECT_EQ(st.LoadSlot, 0);

    st.WarmUpCycles = 0;
    for (int i = 0; i < 5; ++i) {
        st.PortTraffic[0].TxByteCount = 125000.0 * (i + 1);
        comms->Timer3_Timer();
    }
    EXPECT_EQ(st.LoadSlot, 0);
    EXPECT_EQ(st.PortTraffic[0].TxLoad[0], 1);
    EXPECT_EQ(st.PortTraffic[0].TxLoad[4], 5);
    EXPECT_EQ(st.PortTraffic[0].TxLoad[5], 7) << "slot 5 is never written";
}

}  // namespace sw::test
