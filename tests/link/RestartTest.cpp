// A restarted link is a new link: whatever it was in the middle of (a message waiting for the
// line's silence, an overlong burst, a reply awaited, a refused read reported, its timers
// running), it then does exactly what a link made afresh does.
#include "LinkFixture.h"

namespace sw::test {

namespace {

// A link with everything around it; two of them are compared.
struct Rig {
    std::unique_ptr<SwitchState> st = std::make_unique<SwitchState>();
    FakeSerialPort port;
    FakeClock clock;
    RecordingHost host;
    std::unique_ptr<frmComms> comms;
    std::vector<std::string> seen;  // what the observer was told, described

    Rig() {
        EnsureCoreApplication();
        comms = std::make_unique<frmComms>(*st, port, clock, host);
        comms->SetObserver([this](const LinkMessage& m) {
            seen.push_back(std::string(m.outgoing ? "out " : "in ") + VerdictName(m.verdict) + " " +
                           Hex(m.bytes) + " /" + std::to_string(m.length));
        });
    }

    // The shared state, the port, the clock and the user interface as at the start (they are
    // not the link's: its restart leaves them alone).
    void StartOver() {
        *st = SwitchState{};
        BuildCrcTables(*st);
        st->RequestedStep = kNoRequestedStep;
        st->CommsStep = 0;
        st->FirstReadPending = false;
        auto receive = std::move(port.onReceive);
        port = FakeSerialPort{};
        port.SetReceiveHandler(std::move(receive));
        port.open = true;
        host = RecordingHost{};
        clock = FakeClock{};
        seen.clear();
    }

    std::string Refusal(int step, int code) {
        return WithCrc(*st, Bytes({1, step == 15 ? 0x84 : 0x83, code}));
    }

    // Puts the link in the middle of everything it keeps track of.
    void MessUp() {
        clock.Advance(std::chrono::seconds(1));
        comms->Form_Load();
        comms->SetTimer1Enabled(true);
        comms->send_packet();
        port.Feed(Refusal(0, 2));  // a refused read reported
        clock.Advance(frmComms::kInterFrameGap);
        comms->send_packet();                 // a reply is awaited
        port.Feed(std::string(400, '\x55'));  // an overlong burst, Timer2 running
        comms->send_packet();                 // waits for the silence
        ASSERT_TRUE(comms->GapTimerRunning());
        ASSERT_TRUE(comms->Timer2Running());
    }

    // The same events for both links: a late wake-up of the gap timer, the watchdog's ticks
    // before anything was sent, a poll read and its refusal, a silence, a reply, the
    // link's ticks, bytes arriving right before a message is due, an overlong burst.
    void Script() {
        clock.Advance(frmComms::kInterFrameGap);
        comms->GapTimer_Timer();  // a late wake-up: nothing waits
        for (int i = 0; i < 10; ++i) comms->Timer1_Timer();
        comms->send_packet();
        port.Feed(Refusal(0, 2));
        for (int i = 0; i < frmComms::kEndTicks; ++i) comms->Timer2_Timer();
        for (int i = 0; i < 10; ++i) comms->Timer1_Timer();
        clock.Advance(frmComms::kInterFrameGap);
        comms->GapTimer_Timer();
        std::string reply = Bytes({1, 3, 250}) + std::string(250, '\0');
        port.Feed(WithCrc(*st, reply));
        port.Feed(Bytes({1, 3}));
        comms->send_packet();
        clock.Advance(frmComms::kInterFrameGap);
        comms->GapTimer_Timer();
        for (int i = 0; i < frmComms::kPartialEndTicks; ++i) comms->Timer2_Timer();
        port.Feed(std::string(400, '\xAA'));
        for (int i = 0; i < frmComms::kEndTicks; ++i) comms->Timer2_Timer();
        for (int i = 0; i < 30; ++i) comms->Timer1_Timer();
    }
};

}  // namespace

TEST(LinkRestartTest, ARestartedLinkDoesWhatANewOneDoes) {
    Rig fresh, restarted;
    restarted.StartOver();
    restarted.MessUp();
    restarted.comms->Restart();
    EXPECT_FALSE(restarted.comms->Timer1Enabled());
    EXPECT_FALSE(restarted.comms->Timer2Running());
    EXPECT_FALSE(restarted.comms->GapTimerRunning());

    fresh.StartOver();
    restarted.StartOver();
    fresh.Script();
    restarted.Script();
    EXPECT_EQ(restarted.port.written, fresh.port.written);
    EXPECT_EQ(restarted.port.thresholds, fresh.port.thresholds);
    EXPECT_EQ(restarted.host.statuses, fresh.host.statuses);
    EXPECT_EQ(restarted.seen, fresh.seen);
    EXPECT_EQ(restarted.st->CommsStep, fresh.st->CommsStep);
    EXPECT_EQ(restarted.comms->Timer2Running(), fresh.comms->Timer2Running());
    EXPECT_EQ(restarted.comms->GapTimerRunning(), fresh.comms->GapTimerRunning());
    // The script reaches what the restart must have cleared.
    EXPECT_FALSE(fresh.host.statuses.empty());
    EXPECT_GE(fresh.port.written.size(), 3u);
}

}  // namespace sw::test
