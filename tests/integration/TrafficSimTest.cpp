// The link health counts against the simulated switch losing and damaging replies: every
// request, reply, time-out and CRC error is counted as the switch saw it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>
#include <sstream>

#include "link/Comms.h"
#include "link/Crc.h"
#include "platform/QtSerialPort.h"
#include "support/QtApp.h"
#include "support/RecordingHost.h"
#include "support/SimProcess.h"
#include "traffic/LinkRecorder.h"

namespace sw::test {

namespace {

// Goes offline the way the program's frame does, as far as the link can tell.
class OfflineHost : public RecordingHost {
public:
    explicit OfflineHost(SwitchState& st) : st_(st) {}
    void GoOffline() override {
        RecordingHost::GoOffline();
        st_.CommsStep = 0;
        st_.FirstReadPending = true;
    }

private:
    SwitchState& st_;
};

template <typename Done>
bool RunUntil(Done done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return done();
}

// "OK stats requests=1 replies=2 bad=0 lost=3" as a map.
std::map<std::string, long> Stats(const std::string& line) {
    std::map<std::string, long> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = std::stol(word.substr(eq + 1));
    }
    return out;
}

}  // namespace

TEST(TrafficSimTest, HealthCountsMatchWhatTheSwitchSent) {
    EnsureQApplication();
    SimProcess sim({"--drop", "0.08", "--corrupt", "0.08", "--seed", "5"});
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    SwitchState st;
    BuildCrcTables(st);
    SystemClock clock;
    OfflineHost host(st);
    QtSerialPort port(sim.folder());
    port.SetCommPort(sim.port());
    port.SetRTSEnable(true);
    ASSERT_EQ(port.Open(), 0);
    LinkRecorder recorder;
    frmComms comms(st, port, clock, host);
    comms.SetObserver([&](const LinkMessage& m) { recorder.Observe(m); });
    comms.Form_Load();
    comms.SetTimer1Enabled(true);

    const LinkHealthCounts& c = recorder.Health().Counts();
    EXPECT_TRUE(RunUntil([&] { return c.timeouts >= 3 && c.crcErrors >= 3; }, 60000))
        << "time-outs " << c.timeouts << ", CRC errors " << c.crcErrors;
    // Stop asking and let the last reply arrive.
    comms.SetTimer1Enabled(false);
    const int64_t requests = c.requests;
    RunUntil([] { return false; }, 1500);
    ASSERT_EQ(c.requests, requests) << "nothing is sent once the watchdog stops";

    auto s = Stats(sim.Command("stats"));
    ASSERT_EQ(s.count("lost"), 1u);
    EXPECT_EQ(s["bad"], 0) << "every request reached the switch whole";
    EXPECT_EQ(c.requests, s["requests"]);
    EXPECT_EQ(c.replies + c.crcErrors, s["replies"]) << "damaged replies still reach the line";
    // Lost: dropped (a time-out each, but the last request's only if the watchdog still ran)
    // or damaged (a CRC error each).
    EXPECT_GE(c.crcErrors + c.timeouts, s["lost"] - 1);
    EXPECT_LE(c.crcErrors + c.timeouts, s["lost"]);
    EXPECT_EQ(c.exceptions + c.otherErrors, 0);
    EXPECT_TRUE(c.lastCycle.has_value());
    comms.SetObserver({});
}

}  // namespace sw::test
