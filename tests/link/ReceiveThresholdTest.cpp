// How many bytes the link lets the port collect before it is woken, and that a reply that never
// reaches that count is still judged, with the verdict it always had.
#include "LinkFixture.h"

namespace sw::test {

class ThresholdTest : public ObservedLinkTest {};

// A link at poll step 0 on its own fake port, for tables of cases.
struct FreshLink {
    SwitchState st;
    FakeSerialPort port;
    FakeClock clock;
    RecordingHost host;
    std::unique_ptr<frmComms> comms;
    std::vector<LinkMessage> received;

    FreshLink() {
        EnsureCoreApplication();
        port.open = true;
        comms = std::make_unique<frmComms>(st, port, clock, host);
        st.RequestedStep = kNoRequestedStep;
        st.CommsStep = 0;
        st.FirstReadPending = false;
        comms->SetObserver([this](const LinkMessage& m) {
            if (!m.outgoing) received.push_back(m);
        });
    }
};

TEST(ReceiveThreshold, AskedForTheFewestBytesThatCanEndTheReply) {
    const struct {
        const char* what;
        int step;
        std::string received;
        int threshold;
    } cases[] = {
        {"nothing yet: an exception reply is the shortest", 0, "", 5},
        {"address byte", 0, "01", 4},
        {"address and function", 0, "01 03", 3},
        {"read header: the rest of 255 bytes", 0, "01 03 FA 00 01", 250},
        {"longest byte count: capped", 0, "01 03 FF", 255},
        {"beginning of an exception reply", 0, "01 83", 3},
        {"another function: every byte is handed over", 0, "01 07", 1},
        {"write acknowledgement", 20, "01 10 00", 5},
        {"refused write", 20, "01 90", 3},
        {"dynamic MAC block", 15, "01 04 04", 6},
    };
    for (const auto& c : cases) {
        FreshLink link;
        if (c.step == step::kWrite) {
            RequestRow& row = link.st.RequestTable[0];
            row.Mode = kModeSend;
            row.Count = 1;
            QueueRequest(link.st, std::vector<RequestRow>{row});
        } else {
            link.st.CommsStep = static_cast<int16_t>(c.step);
        }
        link.comms->send_packet();
        ASSERT_EQ(link.port.written.size(), 1u) << c.what;
        if (!c.received.empty()) link.port.Feed(FromHex(c.received));
        EXPECT_EQ(link.port.threshold, c.threshold) << c.what;
    }
}

TEST_F(ThresholdTest, OneWhileNothingIsAwaited) {
    // A message waiting for the inter-frame silence: whatever arrives must restart it.
    comms->send_packet();
    port.Feed(ReadReply(125u, 7));
    EXPECT_TRUE(comms->GapTimerRunning());
    EXPECT_EQ(port.threshold, 1);
    PassGap();
    EXPECT_EQ(port.threshold, 5);

    // A broken-off reply that has been dropped: nothing is awaited until the next request.
    port.Feed(ReadReply(34u).substr(0, 20));
    TickTimer2(frmComms::kPartialEndTicks);
    ASSERT_EQ(seen.back().verdict, LinkVerdict::TooShort);
    EXPECT_EQ(port.threshold, 1);

    // The loader exchange answers in single bytes.
    st.CommsStep = step::kWakeLoader;
    comms->send_packet();
    PassGap();
    EXPECT_EQ(port.written.back(), std::string(1, static_cast<char>(kLoaderWakeUp)));
    EXPECT_EQ(port.threshold, 1);
}

TEST_F(ThresholdTest, ReplyInLineRatePiecesWakesTheLinkTwice) {
    port.honourThreshold = true;
    std::vector<int> regs(125);
    for (int i = 0; i < 125; ++i) regs[i] = i + 1;
    const std::string reply = ReadReply(regs);
    comms->send_packet();
    for (size_t at = 0; at < reply.size(); at += 11) port.Feed(reply.substr(at, 11));
    EXPECT_EQ(port.wakes, 2);
    EXPECT_EQ(st.SettingsImage[0], 1);
    EXPECT_EQ(st.SettingsImage[124], 125);
    PassGap();
    EXPECT_EQ(st.CommsStep, 1);
    EXPECT_EQ(port.written.size(), 2u);
    EXPECT_EQ(port.thresholds, (std::vector<int>{5, 255 - 11, 1, 5}));
}

// The link on a port that holds back what is below the threshold, run by its timers as the event
// loop runs them (the 100 ms watchdog, Timer2 at whatever interval it was set to), against the
// same link woken for every byte and ticked every millisecond.
class BrokenReplyTest : public ::testing::Test {
protected:
    struct Outcome {
        std::vector<LinkVerdict> verdicts;  // of the messages received
        std::vector<std::string> bytes;
        int waitedMs = 0;  // from the bytes' arrival to the verdict
    };

    static Outcome Judge(bool heldBack, const std::string& received) {
        FreshLink link;
        link.port.honourThreshold = heldBack;
        Outcome out;
        frmComms& comms = *link.comms;
        comms.send_packet();
        link.port.Feed(received);
        if (heldBack) {
            comms.Timer1_Timer();
            out.waitedMs += 100;
            for (int i = 0; i < 100 && comms.Timer2Running(); ++i) {
                out.waitedMs += frmComms::kPartialEndTicks;  // the longest interval it has
                comms.Timer2_Elapsed();
            }
        } else {
            for (int i = 0; i < 1000 && comms.Timer2Running(); ++i) {
                ++out.waitedMs;
                comms.Timer2_Timer();
            }
        }
        for (const LinkMessage& m : link.received) {
            out.verdicts.push_back(m.verdict);
            out.bytes.push_back(m.bytes);
        }
        return out;
    }
};

TEST_F(BrokenReplyTest, SameVerdictWellInsideTheReplyTimeOut) {
    SwitchState crc;
    std::string reply = Bytes({1, 3, 250});
    for (int i = 0; i < 250; ++i) reply.push_back(static_cast<char>(i));
    reply = WithCrc(crc, reply);
    std::string badCrc = reply;
    badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
    const struct {
        const char* what;
        std::string bytes;
        LinkVerdict verdict;
    } cases[] = {
        {"two bytes", FromHex("01 03"), LinkVerdict::TooShort},
        {"three bytes of another function", FromHex("01 07 00"), LinkVerdict::TooShort},
        {"exception reply without its last byte", FromHex("01 83 02 C0"), LinkVerdict::TooShort},
        {"first hundred bytes", reply.substr(0, 100), LinkVerdict::TooShort},
        {"all but the last byte", reply.substr(0, reply.size() - 1), LinkVerdict::TooShort},
        {"wrong CRC", badCrc, LinkVerdict::CrcError},
        {"one byte too many", reply + "\x01", LinkVerdict::CrcError},
    };
    for (const auto& c : cases) {
        const Outcome today = Judge(false, c.bytes);
        const Outcome held = Judge(true, c.bytes);
        ASSERT_EQ(today.verdicts, std::vector<LinkVerdict>{c.verdict}) << c.what;
        EXPECT_EQ(held.verdicts, today.verdicts) << c.what;
        EXPECT_EQ(held.bytes, today.bytes) << c.what;
        // Judged before the request would be repeated (a second without an answer).
        EXPECT_LT(held.waitedMs, 1000) << c.what;
    }
}

}  // namespace sw::test
