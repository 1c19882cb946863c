// The link health counts from a sequence of messages, with times moved by hand.
#include <gtest/gtest.h>

#include "traffic/HealthText.h"
#include "traffic/LinkHealth.h"

namespace sw::test {

namespace {
using namespace std::chrono;
using Verdict = LinkVerdict;

// One message to feed: its time in milliseconds since the epoch, whether it was sent, its verdict
// and the poll step it belongs to.
struct Event {
    int ms;  // time of the message
    bool out;
    Verdict verdict;
    int step;
};

void Feed(LinkHealth& h, const std::vector<Event>& events) {
    for (const Event& e : events) {
        LinkMessage m;
        m.time = system_clock::time_point(milliseconds(e.ms));
        m.outgoing = e.out;
        m.verdict = e.verdict;
        m.step = e.step;
        h.Observe(m);
    }
}
// Builds a time point for the error-window checks, in the same milliseconds as Event.
system_clock::time_point At(int ms) { return system_clock::time_point(milliseconds(ms)); }
}  // namespace

TEST(LinkHealthTest, CountsEachKindAndTheLastCycle) {
    LinkHealth h;
    std::vector<Event> events;
    // A cycle with a time-out and a retry at step 0, a CRC error at step 4, and an exception.
    events.push_back({0, true, Verdict::Request, 0});
    // The time-out and the repeated request at the same time make one time-out and two requests
    // for step 0.
    events.push_back({1000, false, Verdict::NoReply, 0});
    events.push_back({1000, true, Verdict::Request, 0});
    int t = 1020;
    for (int step = 0; step <= 10; ++step) {
        if (step > 0) events.push_back({t, true, Verdict::Request, step});
        if (step == 4) {
            events.push_back({t + 10, false, Verdict::CrcError, 4});
            events.push_back({t + 1010, true, Verdict::Request, 4});
            // The retry comes 1010 ms later, so every step that follows is pushed back by that
            // much.
            t += 1010;
        }
        events.push_back({t + 10, false, step == 7 ? Verdict::Exception : Verdict::Reply, step});
        t += 20;
    }
    Feed(h, events);
    const LinkHealthCounts& c = h.Counts();
    // Two requests for step 0, one for each of steps 1 to 10, and the retry at step 4: 13 in all.
    EXPECT_EQ(c.requests, 13);
    // Eleven steps are answered, minus the exception at step 7: 10 replies.
    EXPECT_EQ(c.replies, 10);
    EXPECT_EQ(c.exceptions, 1);
    EXPECT_EQ(c.timeouts, 1);
    EXPECT_EQ(c.crcErrors, 1);
    EXPECT_EQ(c.otherErrors, 0);
    ASSERT_TRUE(c.lastCycle.has_value());
    // t ends at 1020 + 11 × 20 + 1010 = 2250, and step 10's reply came at t − 10. The cycle is
    // therefore 2240 ms, counted from the request at 0.
    EXPECT_EQ(c.lastCycle->count(), t - 10)
        << "from the first request of the cycle, retries included";
    const std::string cycle = "  Cycle " + std::to_string(t - 10) + " ms";
    EXPECT_EQ(HealthLine(c), "Replies 10  Time-outs 1  CRC errors 1  Exceptions 1" + cycle);

    // Broken messages of other kinds.
    Feed(h, {{t, false, Verdict::TooShort, 0},
             {t, false, Verdict::TooLong, 0},
             {t, false, Verdict::Unexpected, 0},
             {t, false, Verdict::LoaderAnswer, 102}});
    EXPECT_EQ(h.Counts().otherErrors, 3);
    EXPECT_EQ(h.Counts().replies, 11);
    EXPECT_EQ(HealthLine(h.Counts()),
              "Replies 11  Time-outs 1  CRC errors 1  Exceptions 1  Other errors 3" + cycle);
}

TEST(LinkHealthTest, ACycleInterruptedByAWriteIsNotTimed) {
    LinkHealth h;
    // Step 20 comes between steps 0 and 10, so the cycle that ends at step 10 is not timed.
    Feed(h, {{0, true, Verdict::Request, 0},
             {10, false, Verdict::Reply, 0},
             {20, true, Verdict::Request, 20},
             {30, false, Verdict::Reply, 20},
             {40, true, Verdict::Request, 10},
             {50, false, Verdict::Reply, 10}});
    EXPECT_FALSE(h.Counts().lastCycle.has_value());
    // A step-0 request at 100 and a step-10 reply at 400 make a 300 ms cycle, even with no steps
    // between them.
    Feed(h, {{100, true, Verdict::Request, 0}, {400, false, Verdict::Reply, 10}});
    EXPECT_EQ(h.Counts().lastCycle->count(), 300);
}

// The whole reply to a request the link has since left is an answer, not an error, and it ends
// no cycle even when it answers the totals read.
TEST(LinkHealthTest, SupersededReplyIsAReplyAndNoError) {
    LinkHealth h;
    Feed(h, {{0, true, Verdict::Request, 0}, {40, false, Verdict::Superseded, 10}});
    EXPECT_EQ(h.Counts().replies, 1);
    EXPECT_EQ(h.Counts().Errors(), 0);
    EXPECT_FALSE(h.ErrorsWithinMinute(At(50)));
    EXPECT_FALSE(h.Counts().lastCycle.has_value());
    // Exceptions and other errors are left out of the line when they are zero, and the cycle shows
    // as "-" until one is timed.
    EXPECT_EQ(HealthLine(h.Counts()), "Replies 1  Time-outs 0  CRC errors 0  Cycle -");
    Feed(h, {{300, false, Verdict::Reply, 10}});
    EXPECT_EQ(h.Counts().lastCycle->count(), 300) << "the cycle under way still counts";
}

TEST(LinkHealthTest, RedMarkForAMinuteAfterAnErrorAndResetClearsAll) {
    LinkHealth h;
    Feed(h, {{0, true, Verdict::Request, 0}, {5, false, Verdict::Reply, 0}});
    EXPECT_FALSE(h.ErrorsWithinMinute(At(10)));
    Feed(h, {{1000, false, Verdict::CrcError, 0}});
    EXPECT_TRUE(h.ErrorsWithinMinute(At(1000)));
    // The mark lasts 60000 ms from the error: it is still set at 60999 and cleared at 61000.
    EXPECT_TRUE(h.ErrorsWithinMinute(At(60999)));
    EXPECT_FALSE(h.ErrorsWithinMinute(At(61000)));
    // A time-out sets the mark as well.
    Feed(h, {{70000, false, Verdict::NoReply, 0}});
    EXPECT_TRUE(h.ErrorsWithinMinute(At(70001)));
    // Reset clears both the counts and the error mark.
    h.Reset();
    EXPECT_FALSE(h.ErrorsWithinMinute(At(70001)));
    EXPECT_EQ(h.Counts().Errors(), 0);
    EXPECT_EQ(h.Counts().requests, 0);
    EXPECT_EQ(HealthLine(h.Counts()), "Replies 0  Time-outs 0  CRC errors 0  Cycle -");
}

}  // namespace sw::test
