// The controller software download exchange.
#include "LinkFixture.h"
#include "link/Messages.h"

namespace sw::test {

class DownloadTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        comms->SetTimer1Enabled(true);
        for (int b = 0; b < kImageBlocks; ++b)
            for (int i = 0; i < kBlockBytes; ++i) st.SoftwareImage[b][i] = (b * 7 + i) & 0xFF;
        st.CommsStep = 100;
    }
    void Mark(std::initializer_list<int> blocks) {
        for (int b : blocks) st.BlockMap[b / 16] |= 1 << (b % 16);
        host.progressMaximum = static_cast<int>(blocks.size());
    }
    std::string Row(int block) {
        std::string s;
        for (int v : st.SoftwareImage[block]) s.push_back(static_cast<char>(v));
        return s;
    }
    // Restart, one wake-up a second later, the loader answers with its code.
    void ReachLoader() {
        comms->send_packet();
        TickTimer1(10);
        comms->decode_packet(Bytes({0x55, 0x17}));
    }
    void ExpectEnded() {
        EXPECT_EQ(st.CommsStep, 0);
        EXPECT_FALSE(comms->Timer1Enabled());
        EXPECT_EQ(port.settings, "115200,N,8,1");
        EXPECT_EQ(host.downloadEnds, 1);
        EXPECT_EQ(st.RefreshCountdown, 15);
    }
};

TEST_F(DownloadTest, RestartThenWakeUpAtTheLoadersSpeed) {
    comms->send_packet();
    EXPECT_EQ(Hex(port.LastWritten()), "01 0F 00 00 00 20 04 AA 55 55 AA 4A 6F");
    EXPECT_EQ(port.settings, "115200,N,8,1") << "the restart goes at the normal speed";
    EXPECT_EQ(host.label2, "RESETTING SWITCH CONTROLLER");
    EXPECT_EQ(st.CommsStep, 101);
    EXPECT_EQ(st.DownloadTries, 0);

    TickTimer1(10);
    EXPECT_EQ(Hex(port.LastWritten()), "C1");
    EXPECT_EQ(port.settings, "57600,N,8,1");
    EXPECT_EQ(st.DownloadTries, 1);
}

// The download starts while a poll's reply is still arriving (here with a pause longer than the
// line's ordinary silence): the restart command waits for the whole reply and the silence after.
TEST_F(DownloadTest, RestartWaitsForThePollReplyOnItsWay) {
    st.CommsStep = 0;
    comms->send_packet();
    std::vector<int> regs(125, 7);
    const std::string reply = ReadReply(regs);
    port.Feed(reply.substr(0, 100));
    st.CommsStep = 100;  // the update flow starts the exchange
    TickTimer2(frmComms::kEndTicks + 5);
    port.Feed(reply.substr(100));
    EXPECT_EQ(port.written.size(), 1u) << "nothing while the switch is talking";
    PassGap();
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(Hex(port.LastWritten()), "01 0F 00 00 00 20 04 AA 55 55 AA 4A 6F");
    EXPECT_EQ(st.CommsStep, 101);
}

TEST_F(DownloadTest, EmptyMapCompletesAfterTheWakeUp) {
    ReachLoader();
    EXPECT_EQ(port.written.size(), 2u) << "restart and wake-up, no block";
    EXPECT_EQ(host.label2, "SOFTWARE DOWNLOAD COMPLETED IN 0 SECONDS");
    EXPECT_EQ(host.LastStatus(), "SOFTWARE DOWNLOAD COMPLETED");
    ExpectEnded();
}

TEST_F(DownloadTest, MarkedBlocksGoInOrder) {
    Mark({0, 1, 5});
    comms->send_packet();
    TickTimer1(10);
    comms->decode_packet(Bytes({0x55, 0x17}));
    EXPECT_EQ(port.LastWritten(), Row(0));
    clock.Advance(std::chrono::seconds(4));
    comms->decode_packet("K");
    EXPECT_EQ(port.LastWritten(), Row(1));
    comms->decode_packet("K");
    EXPECT_EQ(port.LastWritten(), Row(5));
    EXPECT_EQ(port.settings, "57600,N,8,1");
    comms->decode_packet("K");
    EXPECT_EQ(port.written.size(), 5u);
    EXPECT_EQ(host.progressValue, 3);
    EXPECT_EQ(host.label3, "100%");
    EXPECT_EQ(host.label2, "SOFTWARE DOWNLOAD COMPLETED IN 4 SECONDS");
    ExpectEnded();
}

TEST_F(DownloadTest, LoaderCodeIsShown) {
    Mark({0});
    comms->send_packet();
    TickTimer1(10);
    comms->decode_packet(Bytes({0x00, 0xC3, 0x11}));
    EXPECT_EQ(host.label2, "LOCATED SWITCH CONTROLLER CODE = 195");
    EXPECT_EQ(st.CommsStep, 102);
    EXPECT_EQ(port.LastWritten(), Row(0));
}

// The controller may answer the restart command before it restarts; that is not the loader.
TEST_F(DownloadTest, ReplyToTheRestartIsNotTheLoader) {
    Mark({2});
    comms->send_packet();
    comms->decode_packet(WithCrc(st, Bytes({0x01, 0x0F, 0x00, 0x00, 0x00, 0x20})));
    EXPECT_EQ(st.CommsStep, 101);
    EXPECT_EQ(port.written.size(), 1u);
    TickTimer1(10);
    EXPECT_EQ(Hex(port.LastWritten()), "C1");
}

TEST_F(DownloadTest, RefusedBlockIsSentAgain) {
    Mark({3, 4});
    ReachLoader();
    comms->decode_packet("N");
    EXPECT_EQ(host.label2, "MESSAGE 3 NOT ACCEPTED (N)");
    EXPECT_EQ(port.LastWritten(), Row(3));
    EXPECT_EQ(st.DownloadTries, 2);
    comms->decode_packet("K");
    EXPECT_EQ(host.label2, "MESSAGE 3 ACCEPTED");
    EXPECT_EQ(port.LastWritten(), Row(4));
    EXPECT_EQ(st.DownloadTries, 1);
}

TEST_F(DownloadTest, PercentageIsTheWholePart) {
    for (int b = 0; b < 200; ++b) st.BlockMap[b / 16] |= 1 << (b % 16);
    host.progressMaximum = 200;
    ReachLoader();
    for (int i = 0; i < 3; ++i) comms->decode_packet("K");
    EXPECT_EQ(host.label3, "1%");
    EXPECT_EQ(host.label2, "MESSAGE 2 ACCEPTED");
    EXPECT_EQ(port.LastWritten(), Row(3));
}

TEST_F(DownloadTest, FourWakeUpsAtMost) {
    Mark({0});
    comms->send_packet();
    TickTimer1(40);
    EXPECT_EQ(port.written.size(), 5u);
    EXPECT_EQ(st.CommsStep, 101);
    TickTimer1(10);
    EXPECT_EQ(port.written.size(), 5u) << "the fifth try is not sent";
    EXPECT_EQ(host.label1, "CANNOT COMMUNICATE WITH THE SWITCH CONTROLLER");
    EXPECT_EQ(host.label2, "DOWNLOAD ABORTED!");
    EXPECT_EQ(host.LastStatus(), "SOFTWARE DOWNLOAD FAILED (CANNOT COMMUNICATE)");
    EXPECT_EQ(st.DownloadTries, 0);
    ExpectEnded();
    EXPECT_EQ(host.offlines, 0) << "silence during the exchange is the exchange's own business";
}

TEST_F(DownloadTest, FourSendsOfABlockAtMost) {
    Mark({7, 9});
    ReachLoader();
    comms->decode_packet("K");
    ASSERT_EQ(port.LastWritten(), Row(9));
    const size_t sent = port.written.size();
    comms->decode_packet("?");     // refused: second send
    TickTimer1(10);                // silent: third send
    comms->decode_packet("\x15");  // refused: fourth send
    EXPECT_EQ(port.written.size(), sent + 3);
    EXPECT_EQ(host.label2, std::string("MESSAGE 9 NOT ACCEPTED (\x15)"));
    TickTimer1(10);
    EXPECT_EQ(port.written.size(), sent + 3);
    EXPECT_EQ(host.label1, "DOWNLOAD RETRY LIMIT REACHED");
    EXPECT_EQ(host.label2, "DOWNLOAD ABORTED!");
    EXPECT_EQ(host.LastStatus(), "SOFTWARE DOWNLOAD FAILED (RETRY LIMIT REACHED)");
    ExpectEnded();
}

TEST_F(DownloadTest, SilenceNeverTakesTheLinkOffline) {
    Mark({0});
    ReachLoader();
    st.NoReplyCount = 2;
    // The watchdog ticks for as long as it runs (the exchange stops it when it ends).
    for (int tick = 0; tick < 200 && comms->Timer1Enabled(); ++tick) comms->Timer1_Timer();
    EXPECT_EQ(host.offlines, 0);
    EXPECT_EQ(port.closes, 0);
    ExpectEnded();  // by the retry limit
    EXPECT_EQ(st.NoReplyCount, 2) << "silent seconds of the exchange are not counted";
}

// A page switch during the exchange asks for a poll step; it waits until the exchange is over.
TEST_F(DownloadTest, RequestedStepWaitsForTheEnd) {
    Mark({0, 1});
    ReachLoader();
    st.RequestedStep = 0;
    comms->decode_packet("K");
    EXPECT_EQ(port.LastWritten(), Row(1));
    EXPECT_EQ(st.RequestedStep, 0);
    comms->decode_packet("K");
    ExpectEnded();
    comms->SetTimer1Enabled(true);  // the user closed the progress window
    TickTimer1(10);
    EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB");
    EXPECT_EQ(st.RequestedStep, kNoRequestedStep);
}

TEST_F(DownloadTest, LastBlockOfTheImage) {
    Mark({768});
    ReachLoader();
    EXPECT_EQ(port.LastWritten(), Row(768));
    comms->decode_packet("K");
    EXPECT_EQ(host.label2, "SOFTWARE DOWNLOAD COMPLETED IN 0 SECONDS");
    ExpectEnded();
}

}  // namespace sw::test

namespace sw::test {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Block answers on the line (the link's port), rather than handed to the decoder.
class BlockAnswerTest : public DownloadTest {
protected:
    static constexpr milliseconds kBlockOnTheLine{12};  // 69 bytes at 57600 baud: 11.98 ms
    void Answer(const std::string& bytes) {
        clock.Advance(kBlockOnTheLine);
        port.Feed(bytes);
    }
};

TEST_F(BlockAnswerTest, DecidedAtItsFirstByte) {
    Mark({3, 4});
    ReachLoader();
    Answer("K");
    EXPECT_EQ(host.label2, "MESSAGE 3 ACCEPTED") << "no wait for the line to fall silent";
    EXPECT_FALSE(comms->Timer2Running());
    EXPECT_TRUE(st.RxBuffer.empty());
    PassGap();
    EXPECT_EQ(port.LastWritten(), Row(4));
    Answer("N");
    EXPECT_EQ(host.label2, "MESSAGE 4 NOT ACCEPTED (N)");
    PassGap();
    EXPECT_EQ(port.LastWritten(), Row(4));
}

TEST_F(BlockAnswerTest, NothingBeforeTheBlockHasCrossedTheLineIsItsAnswer) {
    Mark({3, 4});
    ReachLoader();
    clock.Advance(kBlockOnTheLine - milliseconds(1));
    port.Feed("K");  // an echo, or the end of an earlier answer
    EXPECT_EQ(host.label2, "LOCATED SWITCH CONTROLLER CODE = 23");
    EXPECT_EQ(port.LastWritten(), Row(3));
    Answer("K");
    EXPECT_EQ(host.label2, "MESSAGE 3 ACCEPTED");
}

// The wake-up answer shows its second byte, so it still ends with the line's silence.
TEST_F(BlockAnswerTest, WakeUpAnswerWaitsForItsWholeMessage) {
    Mark({0});
    comms->send_packet();
    TickTimer1(10);
    port.Feed("\xC1");
    TickTimer2(frmComms::kEndTicks - 1);
    port.Feed("\x53");
    TickTimer2(frmComms::kEndTicks - 1);
    EXPECT_EQ(st.CommsStep, 101);
    TickTimer2(1);
    EXPECT_EQ(host.label2, "LOCATED SWITCH CONTROLLER CODE = 83");
    EXPECT_EQ(st.CommsStep, 102);
}

// Loaders that add bytes to their answer: whenever those arrive, they never answer the next
// block, so every block goes once and in order.
struct Trailing {
    const char* name;
    std::vector<std::string> reads;  // what arrives, read by read
    // Whether the next block leaves between the first and the second read.
    bool nextBlockBetween;
};

void PrintTo(const Trailing& t, std::ostream* os) { *os << t.name; }

class TrailingBytesTest : public BlockAnswerTest, public ::testing::WithParamInterface<Trailing> {};

TEST_P(TrailingBytesTest, NeverAnswerTheNextBlock) {
    const Trailing& t = GetParam();
    Mark({0, 1, 5});
    ReachLoader();
    const int blocks[] = {0, 1, 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(blocks[i]);
        ASSERT_EQ(port.LastWritten(), Row(blocks[i]));
        Answer(t.reads[0]);
        EXPECT_EQ(host.progressValue, i + 1) << "accepted at its first byte";
        if (t.nextBlockBetween) PassGap();
        for (size_t r = 1; r < t.reads.size(); ++r) {
            clock.Advance(microseconds(300));
            port.Feed(t.reads[r]);
        }
        EXPECT_EQ(host.progressValue, i + 1) << "the trailing bytes answered nothing";
        if (i < 2) {
            EXPECT_EQ(st.DownloadBlock, blocks[i + 1]);
            EXPECT_EQ(st.DownloadTries, 1) << "the next block is on its first try";
        }
        PassGap();
    }
    const std::vector<std::string> expected = {RestartCommand(), "\xC1", Row(0), Row(1), Row(5)};
    EXPECT_EQ(port.written, expected);
    EXPECT_EQ(host.progressValue, 3);
    EXPECT_EQ(host.LastStatus(), "SOFTWARE DOWNLOAD COMPLETED");
    ExpectEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Loader, TrailingBytesTest,
    ::testing::Values(Trailing{"LineEndInTheSameRead", {"K\r\n"}, false},
                      Trailing{"LineEndReadApart", {"K", "\r", "\n"}, false},
                      Trailing{"LineEndAfterTheNextBlockLeft", {"K", "\r\n"}, true},
                      Trailing{"SecondKInTheSameRead", {"KK"}, false},
                      Trailing{"SecondKAfterTheNextBlockLeft", {"K", "K"}, true}),
    [](const ::testing::TestParamInfo<Trailing>& info) { return std::string(info.param.name); });

}  // namespace sw::test
