// What the link tells its observer: every message out and in, with its verdict and step.
#include "LinkFixture.h"
#include "link/Messages.h"

namespace sw::test {

class LinkObserverTest : public ObservedLinkTest {
protected:
    // Calls back() on the list, so it may only be used once at least one message has been seen.
    const LinkMessage& Last() { return seen.back(); }
    // Sends the step's request and forgets what was observed so far.
    void Sent() {
        comms->send_packet();
        // Clearing after the send leaves the reply's verdict at seen[0] and any request it sets
        // off at seen[1].
        seen.clear();
    }
};

TEST_F(LinkObserverTest, RequestAndReplyInOrderWithTheirStep) {
    comms->send_packet();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].outgoing);
    EXPECT_EQ(seen[0].verdict, LinkVerdict::Request);
    EXPECT_EQ(Hex(seen[0].bytes), Hex(port.written.back()));
    EXPECT_EQ(seen[0].step, 0);
    // The clock is moved only by hand, so the request's time is exactly the clock's present value.
    EXPECT_EQ(seen[0].time, clock.Now());

    // The reply arrives in two bursts: one message, reported before the next request.
    const std::string reply = ReadReply(125);
    // A 125-register reply is 255 bytes (3 header, 250 data, 2 CRC), split here as 100 and 155.
    port.Feed(reply.substr(0, 100));
    port.Feed(reply.substr(100));
    ASSERT_EQ(seen.size(), 2u) << "the next request waits for the line's silence";
    PassGap();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[1].outgoing);
    EXPECT_EQ(seen[1].verdict, LinkVerdict::Reply);
    EXPECT_EQ(seen[1].bytes, reply);
    EXPECT_EQ(seen[1].length, reply.size());
    EXPECT_EQ(seen[1].step, 0);
    EXPECT_TRUE(seen[2].outgoing);
    // Decoding step 0's reply moves the link on, so the next request is reported with step 1.
    EXPECT_EQ(seen[2].step, 1);
}

TEST_F(LinkObserverTest, BrokenMessagesEndedBySilence) {
    struct Case {
        const char* name;
        std::string bytes;
        int ticks;
        LinkVerdict verdict;
    };
    std::string corrupt = ReadReply(125);
    // Flipping bits in the last CRC byte keeps the length right, so only the CRC check can fail.
    corrupt.back() ^= 0x5A;
    // Ticks per case: a full-length message is ended by kEndTicks of Timer2, a partial one by
    // kPartialEndTicks, and a refusal needs none because it is judged as it arrives.
    const Case cases[] = {
        {"bad CRC", corrupt, frmComms::kEndTicks, LinkVerdict::CrcError},
        {"beginning only", ReadReply(125).substr(0, 40), frmComms::kPartialEndTicks,
         LinkVerdict::TooShort},
        {"two bytes of noise", Bytes({0x55, 0xAA}), frmComms::kPartialEndTicks,
         LinkVerdict::TooShort},
        {"another function", ReadReply(std::vector<int>(4, 1), 4), frmComms::kEndTicks,
         LinkVerdict::Unexpected},
        {"refused read", Refusal(3, 2), 0, LinkVerdict::Exception},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from step 0 so that the request and its expected reply are the same
        // whatever the previous case left behind.
        st.CommsStep = 0;
        Sent();
        port.Feed(c.bytes);
        TickTimer2(c.ticks);
        PassGap();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].verdict, c.verdict);
        EXPECT_EQ(seen[0].bytes, c.bytes);
        const bool taken =
            c.verdict == LinkVerdict::Unexpected || c.verdict == LinkVerdict::Exception;
        EXPECT_EQ(seen.size(), taken ? 2u : 1u)
            << "only a taken message sends the next request at once";
    }
}

TEST_F(LinkObserverTest, NoiseBurstIsOneMessageOfItsLength) {
    Sent();
    std::string noise;
    // 700 bytes fed in 64-byte pieces (ten of 64, one of 60) are still a single message, because
    // the silence comes only after the last piece.
    for (int i = 0; i < 700; ++i) noise.push_back(static_cast<char>(i * 37));
    for (size_t at = 0; at < noise.size(); at += 64) port.Feed(noise.substr(at, 64));
    TickTimer2(frmComms::kEndTicks);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].verdict, LinkVerdict::TooLong);
    EXPECT_EQ(seen[0].length, 700u);
    EXPECT_EQ(seen[0].bytes, noise.substr(0, kShownOverlongBytes));

    // The next burst starts afresh.
    port.Feed(noise.substr(0, 400));
    TickTimer2(frmComms::kEndTicks);
    ASSERT_EQ(seen.size(), 2u);
    // The length is 400, not 1100: the count restarts after each silence.
    EXPECT_EQ(seen[1].length, 400u);
    EXPECT_EQ(seen[1].bytes, noise.substr(0, 400));
}

TEST_F(LinkObserverTest, SilenceIsOneNoReplyPerUnansweredRequest) {
    Sent();
    // Ten Timer1 ticks without a reply make a time-out: one incoming NoReply of length 0, then the
    // request is repeated.
    TickTimer1(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].verdict, LinkVerdict::NoReply);
    EXPECT_FALSE(seen[0].outgoing);
    EXPECT_EQ(seen[0].length, 0u);
    EXPECT_EQ(seen[1].verdict, LinkVerdict::Request) << "sent again";

    // A broken answer is not also a time-out.
    seen.clear();
    std::string corrupt = ReadReply(125);
    corrupt.back() ^= 1;
    port.Feed(corrupt);
    TickTimer2(frmComms::kEndTicks);
    clock.Advance(std::chrono::seconds(1));
    // After a CRC error, the same second and ten ticks bring only the repeat of the request, with
    // no extra NoReply.
    TickTimer1(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].verdict, LinkVerdict::CrcError);
    EXPECT_EQ(seen[1].verdict, LinkVerdict::Request);
}

TEST_F(LinkObserverTest, WriteRefusalAndLoaderAnswers) {
    // Mode 1, start 0, 96 registers; once this row is queued, send_packet sends a write, which the
    // link reports as step 20.
    SetRow(0, 1, 0, 96);
    Queue(1);
    comms->send_packet();
    EXPECT_EQ(Last().step, 20);
    // 16 | 0x80 gives 0x90. The refusal is judged as it arrives, with no Timer2 ticks.
    port.Feed(Refusal(16, 3));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].verdict, LinkVerdict::Exception);
    EXPECT_EQ(seen[1].step, 20);

    // Download: the controller's answer to the restart is not the loader's; the wake-up's is.
    seen.clear();
    // Bits 1 and 3 mark blocks 1 and 3, which makes two blocks to send.
    st.BlockMap[0] = 0b1010;
    st.RequestedStep = 100;
    comms->send_packet();
    PassGap();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(Last().bytes, RestartCommand());
    port.Feed(Bytes({1, 0x0F}));
    TickTimer2(frmComms::kEndTicks);
    EXPECT_EQ(Last().verdict, LinkVerdict::Unexpected);
    clock.Advance(std::chrono::seconds(1));
    TickTimer1(10);
    // After a second and ten ticks with no loader answer, the link sends the one-byte wake-up.
    EXPECT_EQ(Last().bytes, Bytes({0xC1}));
    port.Feed(Bytes({0xC1, 0x43}));
    TickTimer2(frmComms::kEndTicks);
    PassGap();
    // The answer, then the first marked block (1 of the 2 marked).
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2].verdict, LinkVerdict::LoaderAnswer);
    EXPECT_EQ(Last().step, 102);
    EXPECT_EQ(Last().block, 1);
    EXPECT_EQ(Last().blocks, 2);
    // 69 bytes of 10 bits at 57600 baud take about 11.98 ms, so the answer is not early.
    clock.Advance(std::chrono::milliseconds(12));  // the block has crossed the line
    port.Feed(Bytes({0x4B, 0x0D, 0x0A}));
    // Decided at its first byte; the bytes after it answer nothing.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2].verdict, LinkVerdict::LoaderAnswer);
    EXPECT_EQ(seen[seen.size() - 2].bytes, "K");
    EXPECT_EQ(Last().verdict, LinkVerdict::Unexpected);
    EXPECT_EQ(Last().bytes, "\r\n");
    PassGap();
    // The second marked block (block 3 in the map) is reported as block 2, its place among the
    // marked blocks.
    EXPECT_EQ(Last().block, 2);
}

}  // namespace sw::test
