// The link on a real serial port against the simulated switch controller: whole poll cycles,
// losing the switch and finding it again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "link/Comms.h"
#include "link/Crc.h"
#include "platform/QtSerialPort.h"
#include "support/ForwardingPort.h"
#include "support/QtApp.h"
#include "support/RecordingHost.h"
#include "support/SimProcess.h"

namespace sw::test {

namespace {

// Goes offline and online the way the program's frame does, as far as the link can tell.
class OnlineHost : public RecordingHost {
public:
    explicit OnlineHost(SwitchState& st) : st_(st) {}
    bool online = false;
    int onlines = 0;
    int cycles = 0;  // passes through the last poll step (the refresh that follows it)

    void GoOffline() override {
        RecordingHost::GoOffline();
        if (!online && offlines > 1) return;
        online = false;
        st_.CommsStep = 0;
        st_.FirstReadPending = true;
        st_.WarmUpCycles = 10;
        st_.SettingsImage.fill(0);
    }
    void RefreshDisplay() override {
        RecordingHost::RefreshDisplay();
        if (st_.CommsStep == 0) ++cycles;
        if (!online) {
            online = true;
            ++onlines;
        }
    }

private:
    SwitchState& st_;
};

template <typename Done>
bool RunUntil(Done done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The link's 100 ms watchdog wakes the loop at least that often.
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

class LinkSimTest : public ::testing::Test {
protected:
    std::unique_ptr<SimProcess> simProcess;
    SwitchState st;
    SystemClock clock;
    OnlineHost host{st};
    std::unique_ptr<QtSerialPort> port;
    std::unique_ptr<frmComms> comms;

    // Options of the simulator for this test.
    virtual std::vector<std::string> SimArgs() const { return {}; }

    void SetUp() override {
        EnsureQApplication();
        simProcess = std::make_unique<SimProcess>(SimArgs());
        SimProcess& sim = *simProcess;
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        BuildCrcTables(st);
        port = std::make_unique<QtSerialPort>(sim.folder());
        port->SetCommPort(sim.port());
        port->SetRTSEnable(true);
        ASSERT_EQ(port->Open(), 0);
        comms = std::make_unique<frmComms>(st, *port, clock, host);
        // As the program starts: the form loads, the watchdog runs, the frame goes offline.
        comms->Form_Load();
        comms->SetTimer1Enabled(true);
        host.GoOffline();
    }
    void TearDown() override {
        comms.reset();
        port.reset();
        simProcess.reset();
    }
    SimProcess& Sim() { return *simProcess; }
    // Poll cycles completed since the start.
    int Cycles() const { return host.cycles; }
};

}  // namespace

TEST_F(LinkSimTest, FullPollCyclesMirrorTheSwitch) {
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= 2; }, 10000)) << "cycles: " << Cycles();
    EXPECT_EQ(host.onlines, 1);
    EXPECT_EQ(host.offlines, 1) << "only the start";

    // The settings registers do not change by themselves: the image must equal them.
    const std::vector<int> regs = Sim().Registers();
    ASSERT_EQ(regs.size(), 301u);
    for (int r = 0; r <= 158; ++r) EXPECT_EQ(st.SettingsImage[r], regs[r]) << "register " << r;
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(st.StaticMacImage[i], regs[160 + i]) << "static MAC register " << 160 + i;
        EXPECT_EQ(st.VlanImage[i], regs[256 + i]) << "VLAN register " << 256 + i;
    }
    std::string name;
    for (int r = 110; r < 128; ++r)
        name.push_back(regs[r] <= 32 || regs[r] >= 256 ? ' ' : static_cast<char>(regs[r]));
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    EXPECT_EQ(st.UnitName, name);
    EXPECT_FALSE(st.UnitName.empty());
}

TEST_F(LinkSimTest, WriteReachesTheSwitch) {
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= 1; }, 10000));
    RequestRow& row = st.RequestTable[0];
    row.Mode = 1;
    row.Start = 110;
    row.Count = 18;
    const std::string name = "LAB SWITCH 7";
    for (int i = 0; i < 18; ++i) row.Data[i] = i < static_cast<int>(name.size()) ? name[i] : 0;
    st.CurrentPage = 0;
    st.RequestIndex = 0;
    st.RequestCount = 1;
    st.RequestedStep = 20;
    ASSERT_TRUE(RunUntil([&] { return !host.statuses.empty(); }, 5000));
    EXPECT_EQ(host.LastStatus(), "NEW UNIT NAME SENT TO SWITCH (NOT SAVED!!!)");
    const int after = Cycles();
    ASSERT_TRUE(RunUntil([&] { return Cycles() > after && !st.FirstReadPending; }, 5000));
    EXPECT_EQ(st.UnitName, name);
}

TEST_F(LinkSimTest, SilentSwitchGoesOfflineAndComesBack) {
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= 1; }, 10000));
    ASSERT_TRUE(host.online);
    ASSERT_EQ(Sim().Command("silent on").rfind("OK", 0), 0u);
    QElapsedTimer silent;
    silent.start();
    ASSERT_TRUE(RunUntil([&] { return !host.online; }, 8000));
    const qint64 offlineAfter = silent.elapsed();
    EXPECT_GE(offlineAfter, 2500) << "three silent seconds, not fewer";
    EXPECT_LE(offlineAfter, 5000) << "about three seconds";
    EXPECT_EQ(host.offlines, 2);
    EXPECT_TRUE(port->IsOpen()) << "closed and opened again";

    ASSERT_EQ(Sim().Command("silent off").rfind("OK", 0), 0u);
    ASSERT_TRUE(RunUntil([&] { return host.online; }, 5000)) << "back online once it answers";
    EXPECT_EQ(host.onlines, 2);
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= 1; }, 10000));
    EXPECT_EQ(st.SettingsImage[128], Sim().Registers().at(128));
}

TEST_F(LinkSimTest, LineThatGoesAwayIsFoundAgain) {
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= 1; }, 10000));
    // The terminal is replaced under the same name, as when an adapter is unplugged and back.
    ASSERT_EQ(Sim().Command("reopen").rfind("OK", 0), 0u);
    ASSERT_TRUE(RunUntil([&] { return !host.online; }, 8000));
    ASSERT_TRUE(RunUntil([&] { return host.online; }, 8000));
    const int before = Cycles();
    EXPECT_TRUE(RunUntil([&] { return Cycles() > before; }, 10000));
}

}  // namespace sw::test

namespace sw::test {

// Replies that reach the PC in three bursts 20 ms apart (a slow adapter or a busy machine) are
// still taken whole: the beginning of a reply waits for its rest.
class LinkSimBurstTest : public LinkSimTest {
protected:
    std::vector<std::string> SimArgs() const override { return {"--burst-gap", "20"}; }
};

TEST_F(LinkSimBurstTest, RepliesInBurstsAreTakenWhole) {
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= 2; }, 15000)) << "cycles: " << Cycles();
    EXPECT_EQ(host.offlines, 1) << "only the start";
    const std::vector<int> regs = Sim().Registers();
    ASSERT_EQ(regs.size(), 301u);
    for (int r = 0; r <= 158; ++r) EXPECT_EQ(st.SettingsImage[r], regs[r]) << "register " << r;
}

}  // namespace sw::test

namespace sw::test {

// A controller that does not hear a request beginning less than 1.75 ms after the end of its
// reply: the link keeps that silence before every request, so hundreds of poll cycles pass
// without a request going unheard or being sent twice.
class LinkSimStrictTest : public LinkSimTest {
protected:
    std::vector<std::string> SimArgs() const override { return {"--strict"}; }
};

// Counts the messages the link puts on the line.
class CountingPort : public ForwardingPort {
public:
    using ForwardingPort::ForwardingPort;
    long writes = 0;
    void Write(const std::string& bytes) override {
        ++writes;
        ForwardingPort::Write(bytes);
    }
};

TEST_F(LinkSimStrictTest, HundredsOfCyclesWithoutARepeat) {
    comms.reset();
    CountingPort counting(*port);
    comms = std::make_unique<frmComms>(st, counting, clock, host);
    comms->Form_Load();
    comms->SetTimer1Enabled(true);
    constexpr int kCycles = 300;
    ASSERT_TRUE(RunUntil([&] { return Cycles() >= kCycles; }, 120000))
        << "cycles: " << Cycles() << "; " << Sim().Command("stats");
    const int cycles = Cycles();
    const long writes = counting.writes;
    comms.reset();  // no further request
    const std::string stats = Sim().Command("stats");
    EXPECT_EQ(stats.substr(stats.rfind(' ')), " early=0") << stats;
    // Eleven requests a cycle, and perhaps the first of the next: none sent twice.
    EXPECT_GE(writes, 11L * cycles);
    EXPECT_LE(writes, 11L * cycles + 1);
    EXPECT_EQ(host.offlines, 1) << "only the start";
}

}  // namespace sw::test
