// The link's poll cycle against the simulated switch paced at the wire rate both ways: how close
// the cycle comes to what the line allows, how it compares with a plain libmodbus master reading
// the same blocks from the same simulator, and what the link costs in processor time while
// polling and while the switch is silent.
//
//   link_bench [--cycles N] [--idle-seconds S] [--turnaround MS] [--unpaced] [--monitor]
//
// --monitor then compares, in alternating rounds of the same run, the cycle without the traffic
// monitor, with its model attached and holding 10 000 lines, and with its window open as well.
// --unpaced lets the simulator answer as fast as the pseudo-terminal carries bytes: what is left
// of the cycle is the two programs' own reaction time and the line's silences.
#include <time.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/Comms.h"
#include "link/Crc.h"
#include "link/Messages.h"
#include "support/ForwardingPort.h"
#include "platform/QtSerialPort.h"
#include "support/RecordingHost.h"
#include "support/FakeDialogs.h"
#include "support/SimProcess.h"
#include "tools/FrmTraffic.h"
#include "traffic/LinkRecorder.h"

namespace {

using namespace sw;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Counts poll cycles and follows the offline and online states as the program's frame does.
class BenchHost : public test::RecordingHost {
public:
    explicit BenchHost(SwitchState& st) : st_(st) {}
    int cycles = 0;
    bool online = false;
    void RefreshDisplay() override {
        if (st_.CommsStep == 0) ++cycles;  // the refresh after the last poll step
        online = true;
    }
    void GoOffline() override {
        ++offlines;
        if (!online) return;
        online = false;
        st_.CommsStep = 0;
        st_.FirstReadPending = true;
        st_.WarmUpCycles = 10;
    }

private:
    SwitchState& st_;
};

// Runs the event loop until `done` or the time is up. Sleeps between events: the link's own
// 100 ms watchdog guarantees a wake-up at least that often, so nothing here adds work.
// The real port, with the times of what passes through it: where a cycle's time goes.
class TimedPort : public ForwardingPort {
public:
    explicit TimedPort(SerialPort& inner) : ForwardingPort(inner) {}
    bool recording = false;
    double waitForFirstByte = 0;  // request written -> first reply bytes taken
    double replyOnLine = 0;       // first -> last reply bytes taken
    double reaction = 0;          // last reply bytes taken -> next request written
    long exchanges = 0;

    void Write(const std::string& bytes) override {
        const qint64 now = clock_.nsecsElapsed();
        if (recording && written_ >= 0 && first_ >= 0) {
            waitForFirstByte += (first_ - written_) / 1e6;
            replyOnLine += (last_ - first_) / 1e6;
            reaction += (now - last_) / 1e6;
            ++exchanges;
        }
        written_ = now;
        first_ = last_ = -1;
        inner_.Write(bytes);
    }
    std::string TakeInput() override {
        std::string in = inner_.TakeInput();
        if (!in.empty()) {
            last_ = clock_.nsecsElapsed();
            if (first_ < 0) first_ = last_;
        }
        return in;
    }

private:
    QElapsedTimer clock_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    qint64 written_ = -1, first_ = -1, last_ = -1;
};

template <typename Done>
bool RunUntil(Done done, double seconds) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Bytes of one poll cycle on the line: the eleven requests and their replies.
long CycleBytes() {
    long bytes = 0;
    for (int step = 0; step <= 10; ++step) bytes += 8 + 5 + 2 * PollRegisterCount(step);
    return bytes;
}

int Fail(const char* what) {
    std::fprintf(stderr, "link_bench: %s\n", what);
    return 1;
}

// The mean cycle of the libmodbus master on `device`, in ms; negative when it failed.
double LibmodbusCycleMs(const std::string& device, int cycles) {
    QProcess master;
    master.start(MODBUS_MASTER_PATH,
                 {QString::fromStdString(device), "--cycles", QString::number(cycles)});
    if (!master.waitForFinished(static_cast<int>(cycles * 2000.0 + 30000))) {
        master.kill();
        return -1;
    }
    const QString out = QString::fromUtf8(master.readAllStandardOutput()).trimmed();
    if (master.exitCode() != 0 || !out.startsWith("cycle_ms ")) {
        std::fprintf(stderr, "%s", master.readAllStandardError().constData());
        return -1;
    }
    return out.mid(9).toDouble();
}

long RssKiB() {
    long kib = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) break;
        std::fclose(f);
    }
    return kib;
}

// The poll cycle without the traffic monitor, with its model holding 10 000 lines (window
// closed) and with its window open too, in alternating rounds so that the machine's load falls
// on all three alike.
int CompareWithMonitor(frmComms& comms, BenchHost& host, int cycles) {
    LinkRecorder recorder;
    const long rss0 = RssKiB();
    // Fill the monitor with the link's own messages: the first ones, repeated.
    std::vector<LinkMessage> first;
    comms.SetObserver([&](const LinkMessage& m) { first.push_back(m); });
    if (!RunUntil([&] { return first.size() >= 44; }, 10)) return Fail("no traffic to record");
    comms.SetObserver({});
    for (size_t i = 0; i < kTrafficCapacity; ++i) recorder.Observe(first[i % first.size()]);
    recorder.Model().Flush();
    const long rss1 = RssKiB();

    test::FakeDialogs dialogs;
    FrmTraffic window(recorder, dialogs);

    struct Phase {
        const char* name;
        bool model, open;
        double wall = 0, cpu = 0;
        int cycles = 0;
    } phases[] = {{"without the monitor", false, false},
                  {"model, 10000 lines", true, false},
                  {"window open as well", true, true}};
    const int rounds = 5;
    const int perRound = std::max(1, cycles / rounds);
    for (int r = 0; r < rounds; ++r) {
        for (Phase& p : phases) {
            if (p.model)
                comms.SetObserver([&](const LinkMessage& m) { recorder.Observe(m); });
            else
                comms.SetObserver({});
            if (p.open)
                window.Open();
            else
                window.hide();
            // One cycle to settle, then the measured ones.
            const int settle = host.cycles;
            if (!RunUntil([&] { return host.cycles > settle; }, 10)) return Fail("polling stalled");
            const int start = host.cycles;
            const double cpu0 = CpuSeconds();
            QElapsedTimer wall;
            wall.start();
            if (!RunUntil([&] { return host.cycles >= start + perRound; }, perRound * 2.0 + 10))
                return Fail("polling stalled");
            p.wall += wall.nsecsElapsed() / 1e9;
            p.cpu += CpuSeconds() - cpu0;
            p.cycles += perRound;
        }
    }
    comms.SetObserver({});
    window.hide();
    std::printf("traffic monitor     (%d rounds of %d cycles each, alternating, same run)\n",
                rounds, perRound);
    for (const Phase& p : phases)
        std::printf("  %-20s %8.2f ms per cycle, CPU %6.3f ms per cycle\n", p.name,
                    p.wall * 1000.0 / p.cycles, p.cpu * 1000.0 / p.cycles);
    std::printf("  model rows %d, memory of 10000 lines %ld KiB (process %ld KiB)\n",
                recorder.Model().rowCount(), rss1 - rss0, rss1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = 100;
    double idleSeconds = 10;
    int turnaroundMs = 0;
    bool paced = true;
    bool monitor = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--cycles")
            cycles = std::atoi(argv[++i]);
        else if (i + 1 < argc && a == "--idle-seconds")
            idleSeconds = std::atof(argv[++i]);
        else if (i + 1 < argc && a == "--turnaround")
            turnaroundMs = std::atoi(argv[++i]);
        else if (a == "--unpaced")
            paced = false;
        else if (a == "--monitor")
            monitor = true;
        else {
            std::fprintf(stderr,
                         "usage: link_bench [--cycles N] [--idle-seconds S] [--turnaround MS] "
                         "[--unpaced] [--monitor]\n");
            return 2;
        }
    }
    if (cycles < 1 || idleSeconds <= 0 || turnaroundMs < 0) return Fail("counts must be positive");

    // The monitor's window needs a screen: without one it is drawn off screen.
    if (monitor && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = monitor
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    std::vector<std::string> simArgs = {"--turnaround", std::to_string(turnaroundMs)};
    if (paced) simArgs.push_back("--pace");
    test::SimProcess sim(simArgs);
    if (!sim.Ready()) return Fail(sim.Error().c_str());

    SwitchState st;
    SystemClock clock;
    BenchHost host(st);
    QtSerialPort serial(sim.folder());
    TimedPort port(serial);
    port.SetCommPort(sim.port());
    port.SetRTSEnable(true);
    frmComms comms(st, port, clock, host);
    comms.Form_Load();
    if (comms.Open() != 0) return Fail("cannot open the simulator's port");
    st.FirstReadPending = true;
    st.WarmUpCycles = 10;

    // Warm up: the first cycles fill the image and settle the line.
    if (!RunUntil([&] { return host.cycles >= 5; }, 30))
        return Fail("the link does not complete poll cycles");

    const int start = host.cycles;
    port.recording = true;
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    if (!RunUntil([&] { return host.cycles >= start + cycles; }, cycles * 2.0 + 10))
        return Fail("polling stalled");
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double cpuSeconds = CpuSeconds() - cpu0;
    port.recording = false;

    const long bytes = CycleBytes();
    const double lineMs = bytes * 10.0 / 115200.0 * 1000.0;
    const double gapMs =
        std::chrono::duration<double, std::milli>(frmComms::kInterFrameGap).count();
    const double limitMs = lineMs + 11.0 * (turnaroundMs + gapMs);
    const double cycleMs = wallSeconds * 1000.0 / cycles;
    std::printf("poll cycle          %8.2f ms  (mean of %d cycles)\n", cycleMs, cycles);
    std::printf(
        "line limit          %8.2f ms  (%ld bytes x 10 bits at 115200 baud = %.2f ms, + 11 x (%d "
        "ms turnaround + %.2f ms silence))\n",
        limitMs, bytes, lineMs, turnaroundMs, gapMs);
    std::printf("ratio               %8.3f     (goal: 1.05 or less)\n", cycleMs / limitMs);
    if (port.exchanges > 0) {
        const double per = 11.0 / port.exchanges;  // per cycle of eleven exchanges
        std::printf("  of which          %8.2f ms  request sent -> first reply bytes received\n",
                    port.waitForFirstByte * per);
        std::printf("                    %8.2f ms  first -> last reply bytes received\n",
                    port.replyOnLine * per);
        std::printf(
            "                    %8.2f ms  last reply bytes -> next request sent (this link; "
            "%.2f ms of it the line's silence)\n",
            port.reaction * per, 11 * gapMs);
    }
    std::printf("CPU per cycle       %8.3f ms  (%.2f%% of a core while polling)\n",
                cpuSeconds * 1000.0 / cycles, 100.0 * cpuSeconds / wallSeconds);

    if (monitor) {
        if (int failed = CompareWithMonitor(comms, host, cycles)) return failed;
    }

    // Idle: the switch stops answering; the link sends one request a second, goes offline
    // after three and keeps asking.
    if (sim.Command("silent on").rfind("OK", 0) != 0)
        return Fail("the simulator does not take commands");
    RunUntil([] { return false; }, 0.5);
    const double idleCpu0 = CpuSeconds();
    wall.restart();
    RunUntil([] { return false; }, idleSeconds);
    const double idleWall = wall.nsecsElapsed() / 1e9;
    const double idleCpu = CpuSeconds() - idleCpu0;
    std::printf(
        "idle CPU            %8.3f%%    of a core over %.1f s with the switch silent (goal: under "
        "1%%)\n",
        100.0 * idleCpu / idleWall, idleWall);
    std::printf("offline after silence: %s\n", host.offlines > 0 ? "yes" : "NO");

    // The same eleven reads by a libmodbus master, on the same simulator and line.
    if (sim.Command("silent off").rfind("OK", 0) != 0)
        return Fail("the simulator does not take commands");
    comms.SetTimer1Enabled(false);  // the link stays away from the port from now on
    port.Close();
    const double masterMs = LibmodbusCycleMs(sim.linkPath(), cycles);
    if (masterMs <= 0) return Fail("the libmodbus master failed");
    std::printf(
        "libmodbus master    %8.2f ms  (mean of %d cycles of the same eleven reads; ratio to the "
        "limit %.3f)\n",
        masterMs, cycles, masterMs / limitMs);
    std::printf("link / libmodbus    %8.3f\n", cycleMs / masterMs);
    // Both programs share the machine with whatever else runs: late wake-ups of either show
    // up as time before and between the reply's bytes.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, f)) std::printf("load average        %s", line);
        std::fclose(f);
    }
    return 0;
}
