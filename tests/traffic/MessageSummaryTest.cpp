// The verdict and meaning of every kind of message, as the link reports them.
#include <QDateTime>

#include "link/LinkFixture.h"
#include "link/Messages.h"
#include "traffic/MessageSummary.h"
#include "traffic/TrafficRecord.h"

namespace sw::test {

// Fixture over the observed link. Said turns an entry of seen into the verdict and meaning that
// the monitor shows.
class MessageSummaryTest : public ObservedLinkTest {
protected:
    // Verdict and meaning of message `i` of those seen, "verdict | meaning".
    std::string Said(size_t i) {
        // An index past the end gives "(nothing)", so a missing message shows in the failure text
        // instead of reading outside seen.
        if (i >= seen.size()) return "(nothing)";
        return VerdictText(seen[i]) + " | " + Summary(seen[i]);
    }
};

TEST_F(MessageSummaryTest, EveryPollRequestAndReply) {
    // The MIB counter blocks start at 350 and step by 64, so port 3 reads from 350 + 2 × 64 = 478.
    struct Case {
        int step;
        int registers;
        const char* request;
        const char* reply;
    } cases[] = {
        {0, 125, "read 125 registers from 0, unit 1 (settings, first part)",
         "125 registers (settings, first part)"},
        {1, 34, "read 34 registers from 125, unit 1 (settings, second part)",
         "34 registers (settings, second part)"},
        {2, 18, "read 18 registers from 110, unit 2 (unit name)", "18 registers (unit name)"},
        {3, 34, "read 34 registers from 160, unit 1 (static MAC table)",
         "34 registers (static MAC table)"},
        {4, 34, "read 34 registers from 256, unit 1 (VLAN table)", "34 registers (VLAN table)"},
        {5, 64, "read 64 registers from 350, unit 1 (MIB counters of port 1)",
         "64 registers (MIB counters of port 1)"},
        {6, 64, "read 64 registers from 414, unit 1 (MIB counters of port 2)",
         "64 registers (MIB counters of port 2)"},
        {7, 64, "read 64 registers from 478, unit 1 (MIB counters of port 3)",
         "64 registers (MIB counters of port 3)"},
        {8, 64, "read 64 registers from 542, unit 1 (MIB counters of port 4)",
         "64 registers (MIB counters of port 4)"},
        {9, 64, "read 64 registers from 606, unit 1 (MIB counters of port 5)",
         "64 registers (MIB counters of port 5)"},
        {10, 10, "read 10 registers from 670, unit 1 (MIB totals)", "10 registers (MIB totals)"},
    };
    // One send starts the chain; each reply, and the gap after it, brings the next request.
    comms->send_packet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // At the top of each turn, seen holds only this step's request.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(Said(0), std::string("sent | ") + c.request);
        EXPECT_EQ(seen[0].step, c.step);
        seen.clear();
        // The reply carries as many registers as the request asked for.
        port.Feed(ReadReply(static_cast<size_t>(c.registers)));
        // PassGap lets the link send the following request, hence two entries.
        PassGap();
        ASSERT_EQ(seen.size(), 2u) << "the reply and the next request";
        EXPECT_EQ(Said(0), std::string("reply | ") + c.reply);
        // Dropping the reply leaves the next request at the front for the next turn.
        seen.erase(seen.begin());
    }
    EXPECT_EQ(seen[0].step, 0) << "the cycle starts again";

    // The learned-address table, read in blocks of 125 input registers.
    seen.clear();
    // Step 15 with these fields makes the next request read the learned addresses from offset 250.
    st.DynamicMacOffset = 250;
    st.DynamicMacCount = 100;
    st.CommsStep = 15;
    comms->send_packet();
    EXPECT_EQ(Said(0), "sent | read 125 input registers from 250, unit 1 (learned MAC addresses)");
    // The reply's summary counts the 124 registers it holds, not the 125 that were asked for.
    port.Feed(ReadReply(std::vector<int>(124, 7), 4));
    EXPECT_EQ(Said(1), "reply | 124 registers (learned MAC addresses)");
}

TEST_F(MessageSummaryTest, WritesTheirEchoesAndRefusals) {
    SetRow(0, 1, 0, 96);
    SetRow(1, 2, 0, 96);
    // Two writes are queued: the first is named Send and the second Save.
    Queue(2);
    comms->send_packet();
    EXPECT_EQ(Said(0), "sent | write 96 registers from 0 (Send)");
    port.Feed(WriteAck());
    EXPECT_EQ(Said(1), "reply | wrote 96 registers from 0");
    PassGap();
    EXPECT_EQ(Said(2), "sent | write 96 registers from 0 (Save)");
    // A refusal of function 16 with exception code 3, from unit 2.
    port.Feed(Refusal(16, 3, 2));
    EXPECT_EQ(Said(3), "exception 3: illegal data value | unit 2 refused the write");
    // A refusal counts as an error; the write echo does not.
    EXPECT_TRUE(IsError(seen[3]));
    EXPECT_FALSE(IsError(seen[1]));

    struct Code {
        int code;
        const char* meaning;
    } codes[] = {{1, "illegal function"},
                 {2, "illegal data address"},
                 {4, "server device failure"},
                 {6, "server device busy"},
                 {11, "gateway target device failed to respond"},
                 {99, "unknown exception"}};
    // Codes without a known meaning, such as 99, give "unknown exception".
    for (const Code& c : codes) EXPECT_EQ(ExceptionMeaning(c.code), c.meaning);
}

TEST_F(MessageSummaryTest, BrokenMessagesAreNotInterpreted) {
    comms->send_packet();
    std::string corrupt = ReadReply(125);
    // Flipping one bit of a byte inside the reply breaks its CRC, and the summary then stays
    // empty.
    corrupt[10] ^= 0x20;
    port.Feed(corrupt);
    // Ticking the end timer closes the reply as one message.
    TickTimer2(frmComms::kEndTicks);
    EXPECT_EQ(Said(1), "CRC error | ");
    EXPECT_TRUE(IsError(seen[1]));

    clock.Advance(std::chrono::seconds(1));
    // The repeat is seen[2], so the refusal of it is seen[3]; with no unit given, it comes from
    // unit 1.
    TickTimer1(10);  // one silent second: sent again
    port.Feed(Refusal(3, 2));
    EXPECT_EQ(Said(3), "exception 2: illegal data address | unit 1 refused the read");

    clock.Advance(std::chrono::seconds(1));
    seen.clear();
    st.CommsStep = 0;
    comms->send_packet();
    // Ten ticks without an answer give a time-out that names the reply it was waiting for.
    TickTimer1(10);
    EXPECT_EQ(Said(1), "no reply within a second | waiting for settings, first part");

    // A 300-byte burst of noise is one message; its bytes are shown, nothing more.
    seen.clear();
    std::string noise(300, '\x01');
    noise[1] = 3;
    noise[2] = static_cast<char>(250);  // looks like the start of a settings reply
    // The noise arrives in 16-byte pieces but, once closed by the partial-end ticks, counts as one
    // 300-byte message.
    for (size_t at = 0; at < noise.size(); at += 16) port.Feed(noise.substr(at, 16));
    TickTimer2(frmComms::kPartialEndTicks);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].length, 300u);
    EXPECT_EQ(Summary(seen[0]), "");
    EXPECT_TRUE(IsError(seen[0]));
}

// The reply to a request the link has since left (it went offline meanwhile) is named with the
// request it answers, and is not a fault.
TEST_F(MessageSummaryTest, SupersededReplies) {
    // The step moves on after the request is sent, so the reply that follows answers a request the
    // link has left.
    st.CommsStep = 2;
    comms->send_packet();
    st.CommsStep = 0;
    // Its 18 registers are named by the request they answer, the unit name read.
    port.Feed(ReadReply(std::vector<int>(18, 0x4142), 3, 2));
    EXPECT_EQ(Said(1), "superseded reply, not used | 18 registers (unit name)");
    EXPECT_FALSE(IsError(seen[1]));

    SetRow(0, 1, 0, 96);
    Queue(1);
    PassGap();
    // The write is sent, and then the step is reset before the echo arrives.
    comms->send_packet();
    st.CommsStep = 0;
    port.Feed(WriteAck());
    TickTimer2(frmComms::kEndTicks);
    EXPECT_EQ(Said(seen.size() - 1), "superseded reply, not used | wrote 96 registers from 0");
}

TEST_F(MessageSummaryTest, SoftwareDownload) {
    st.BlockMap[0] = 0b110;  // blocks 1 and 2
    // Requested step 100 starts the download with a restart into the loader.
    st.RequestedStep = 100;
    comms->send_packet();
    EXPECT_EQ(Said(0), "sent | restart the controller into its loader");
    // The restart gets no answer: ten ticks give a time-out, followed by the wake-up request.
    TickTimer1(10);
    EXPECT_EQ(Said(1), "no reply within a second | waiting for the loader");
    EXPECT_EQ(Said(2), "sent | wake the loader up");
    port.Feed(Bytes({0xC1, 0x43}));
    TickTimer2(frmComms::kEndTicks);
    // The second byte, 0x43, appears in decimal as code 67.
    EXPECT_EQ(Said(3), "loader answer | loader found, code 67");
    PassGap();
    EXPECT_EQ(Said(4), "sent | download block 1 of 2");
    clock.Advance(std::chrono::milliseconds(12));  // the block has crossed the line
    // 'N' is a refusal and counts as an error, so the same block is sent again after the gap.
    port.Feed(Bytes({'N'}));
    EXPECT_EQ(Said(5), "loader answer | loader did not accept the block");
    EXPECT_TRUE(IsError(seen[5]));
    PassGap();
    EXPECT_EQ(Said(6), "sent | download block 1 of 2") << "the same block again";
    clock.Advance(std::chrono::milliseconds(12));
    // 'K' accepts the block, so the next block follows.
    port.Feed(Bytes({'K'}));
    EXPECT_EQ(Said(7), "loader answer | loader accepted");
    EXPECT_FALSE(IsError(seen[7]));
    PassGap();
    EXPECT_EQ(Said(8), "sent | download block 2 of 2");
}

TEST(TrafficLineTest, ColumnsOfALine) {
    LinkMessage m;
    m.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1765580000123));
    m.outgoing = true;
    m.bytes = std::string("\x01\x03\x00\x00\x00\x7D\x85\xEB", 8);
    m.length = 8;
    const TrafficRecord r = MakeRecord(m);
    // The time column is local time with milliseconds, so the expected text is built the same way
    // instead of being fixed.
    const std::string time =
        QDateTime::fromMSecsSinceEpoch(1765580000123).toString("hh:mm:ss.zzz").toStdString();
    // The columns are time, direction, length in a four-wide field, the bytes in hex, the verdict
    // and the summary, separated by two spaces.
    EXPECT_EQ(TrafficLine(r), time +
                                  "  Tx    8  01 03 00 00 00 7D 85 EB  sent  read 125 registers "
                                  "from 0, unit 1 (settings, first part)");

    // An overlong burst shows what was kept and says that there was more.
    m.outgoing = false;
    m.verdict = LinkVerdict::TooLong;
    // The literal stops at its zero byte, so the resize adds the second byte, a zero.
    m.bytes = "\xFF\x00";
    m.bytes.resize(2);
    // Length 900 with two kept bytes: the bytes column ends in "...", and a too-long message has
    // no summary.
    m.length = 900;
    EXPECT_EQ(TrafficLine(MakeRecord(m)), time + "  Rx  900  FF 00 ...  too long");
}

}  // namespace sw::test
