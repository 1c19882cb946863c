// A reply that arrives after the link has moved to another step (it went offline, the port was
// changed) while the request it answers was on the line.
#include "LinkFixture.h"
#include "state/RegisterMap.h"

namespace sw::test {

namespace {
const char* const kStepZeroRequest = "01 03 00 00 00 7D 85 EB";
}

class SupersededReplyTest : public ObservedLinkTest {
protected:
    // Puts the request of `sentStep` on the line (step 20: a 96-register write from 0), then
    // moves the link back to the start of the poll cycle as going offline does.
    void SendThenGoOffline(int sentStep) {
        if (sentStep == step::kWrite) {
            SetRow(0, kModeSend, 0, 96);
            Queue(1);
        } else {
            st.CommsStep = static_cast<int16_t>(sentStep);
        }
        comms->send_packet();
        PassGap();
        ASSERT_FALSE(port.written.empty());
        st.CommsStep = step::kSettingsFirst;
        st.FirstReadPending = true;
        st.WarmUpCycles = 10;
        st.SettingsImage.fill(0);
        st.NoReplyCount = 2;
        port.written.clear();
        seen.clear();
        host.refreshes = 0;
    }
    // The bytes arrive; a message whose function the current step does not read ends with
    // the line's silence.
    void Arrive(const std::string& reply) {
        port.Feed(reply);
        TickTimer2(frmComms::kEndTicks);
    }
};

// The whole reply to the request that was sent, decoded against the step the link has moved
// to, used to count as an error and to hold the link up for the watchdog's second. It is an
// answer: no error, nothing of it stored, and the current step's request goes out at once.
TEST_F(SupersededReplyTest, WholeReplyToTheLeftStepIsNoErrorAndTheCycleGoesOn) {
    const struct Case {
        const char* name;
        int sentStep;
        std::string reply;
    } cases[] = {
        {"unit name", step::kUnitName, ReadReply(std::vector<int>(18, 0x4142), 3, 2)},
        {"settings, second part", step::kSettingsSecond, ReadReply(34u, 7)},
        {"learned addresses", step::kDynamicMac,
         ReadReply(std::vector<int>(reg::kDynamicMacBlock, 0x1234), 4)},
        {"write acknowledgement", step::kWrite, WriteAck()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st.UnitName = "KEEP";
        st.DynamicMacCount = 3;
        st.DynamicMacOffset = 0;
        SendThenGoOffline(c.sentStep);
        Arrive(c.reply);

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].outgoing);
        EXPECT_STREQ(VerdictName(seen[0].verdict), "superseded");
        EXPECT_EQ(seen[0].step, c.sentStep) << "reported with the request it answers";
        EXPECT_EQ(seen[0].bytes, c.reply);

        EXPECT_EQ(st.CommsStep, step::kSettingsFirst);
        EXPECT_TRUE(st.FirstReadPending);
        EXPECT_EQ(st.UnitName, "KEEP");
        EXPECT_EQ(st.DynamicMacCount, 3);
        for (int v : st.SettingsImage) ASSERT_EQ(v, 0);
        EXPECT_EQ(host.refreshes, 0);
        EXPECT_TRUE(host.statuses.empty()) << host.LastStatus();
        EXPECT_EQ(st.NoReplyCount, 0) << "the switch answered";

        PassGap();
        ASSERT_EQ(port.written.size(), 1u) << "step 0 goes out without waiting for the watchdog";
        EXPECT_EQ(Hex(port.written[0]), kStepZeroRequest);
        EXPECT_EQ(seen.back().verdict, LinkVerdict::Request);

        // The cycle then runs on with the switch's fresh data.
        Arrive(ReadReply(125u, 9));
        EXPECT_EQ(st.SettingsImage[0], 9);
        EXPECT_EQ(st.CommsStep, step::kSettingsSecond);
        seen.clear();
        port.written.clear();
    }
}

// Only a message refused for the current step that is exactly the reply to the request sent is
// taken as superseded; everything else is judged as it always was.
TEST_F(SupersededReplyTest, AnythingElseIsJudgedAsBefore) {
    std::string otherWriteAck = WithCrc(st, Bytes({1, 0x10, 0, 5, 0, 96}));
    const struct Case {
        const char* name;
        int sentStep;
        std::string reply;
        LinkVerdict verdict;
        bool nextAtOnce;
    } cases[] = {
        {"short reply to the step itself", step::kSettingsFirst, ReadReply(124u),
         LinkVerdict::TooShort, false},
        {"one register fewer than the unit name", step::kUnitName,
         ReadReply(std::vector<int>(17, 0), 3, 2), LinkVerdict::TooShort, false},
        {"the unit name's length from another address", step::kUnitName, ReadReply(18u),
         LinkVerdict::TooShort, false},
        {"the current step's own reply", step::kUnitName, ReadReply(125u, 9), LinkVerdict::Reply,
         true},
        {"acknowledgement of another write", step::kWrite, otherWriteAck, LinkVerdict::Unexpected,
         true},
        {"refusal of the left write", step::kWrite, Refusal(16, 3), LinkVerdict::Unexpected, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendThenGoOffline(c.sentStep);
        Arrive(c.reply);
        ASSERT_FALSE(seen.empty());
        EXPECT_STREQ(VerdictName(seen[0].verdict), VerdictName(c.verdict));
        EXPECT_EQ(seen[0].step, step::kSettingsFirst);
        PassGap();
        EXPECT_EQ(port.written.size(), c.nextAtOnce ? 1u : 0u);
    }
}

}  // namespace sw::test
