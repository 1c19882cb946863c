// Fault soak: the link (no window) polls the simulated switch for a long time while the line
// misbehaves the way old cables, adapters and busy laptops make it: lost replies, damaged CRCs,
// replies in bursts, a switch that falls silent, the serial device that vanishes and comes back,
// a slow switch, refused writes. Now and then a page-like write is queued.
//
//   soak [--seconds S] [--seed N] [--quiet] [--no-memory-check]        (default 600 s)
//
// --no-memory-check is for a build with AddressSanitizer, whose quarantine of freed memory makes
// the resident size grow by design; LeakSanitizer checks for leaks at exit there instead.
//
// It reports poll cycles completed, offline and online transitions, writes queued, write
// messages sent, acknowledged and refused, and the process's memory (VmHWM, VmRSS) at the start
// and at the end. Exit status: 0 all well; 3 a hang (no poll cycle for 30 s while the switch
// answers); 4 memory that keeps growing; 5 the switch holds a value nobody queued, or the
// simulator died; 1 the rig could not be set up. A crash of the link ends the process itself.
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "link/Comms.h"
#include "link/Crc.h"
#include "link/Messages.h"
#include "link/Requests.h"
#include "support/ForwardingPort.h"
#include "platform/QtSerialPort.h"
#include "support/RecordingHost.h"
#include "support/SimProcess.h"

namespace {

using namespace sw;

constexpr double kHangSeconds = 30;
constexpr double kSettleSeconds = 12;  // after silence or a lost device, before a hang can count
constexpr long kGrowthKb = 8 * 1024;   // resident memory allowed to grow after the warm-up

// "VmHWM" or "VmRSS" of this process in kB.
long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

// Follows offline and online as the program's frame does, counts poll cycles and write results.
class SoakHost : public test::RecordingHost {
public:
    explicit SoakHost(SwitchState& st) : st_(st) {}
    bool online = false;
    long onlines = 0, offlineTransitions = 0, cycles = 0, acknowledged = 0, refused = 0,
         otherStatus = 0;
    long abandoned = 0;  // writes in progress when the switch went offline (the poll starts over)
    int lastWrittenStep = -1;  // poll step of the last message written (-1: not a poll)
    std::string lastStatus;

    void ShowStatus(const std::string& text) override {  // counted, not kept: memory stays flat
        lastStatus = text;
        if (text.find(" SENT TO SWITCH") != std::string::npos ||
            text.find(" SAVED TO SWITCH") != std::string::npos)
            ++acknowledged;
        else if (text.rfind("FAILED TO ", 0) == 0)
            ++refused;
        else
            ++otherStatus;
    }
    void RefreshDisplay() override {
        // The refresh that follows the reply to the last poll step, before the next request.
        if (st_.CommsStep == 0 && lastWrittenStep == 10) ++cycles;
        if (!online) {
            online = true;
            ++onlines;
        }
    }
    void GoOffline() override {
        ++offlines;
        if (!online && offlines > 1) return;
        online = false;
        ++offlineTransitions;
        if (st_.CommsStep == 20) ++abandoned;
        st_.CommsStep = 0;
        st_.FirstReadPending = true;
        st_.WarmUpCycles = 10;
        st_.SettingsImage.fill(0);
    }

private:
    SwitchState& st_;
};

// The real port, counting what goes through it.
class CountingPort : public ForwardingPort {
public:
    CountingPort(SerialPort& inner, SoakHost& host) : ForwardingPort(inner), host_(host) {
        auto crc = std::make_unique<SwitchState>();
        for (int s = 0; s <= 10; ++s) polls_.push_back(WithCrc(*crc, PollMessage(s, 0)));
    }
    long writes = 0, bytesOut = 0, bytesIn = 0;

    void Write(const std::string& bytes) override {
        host_.lastWrittenStep = -1;
        for (int s = 0; s <= 10; ++s)
            if (bytes == polls_[static_cast<size_t>(s)]) host_.lastWrittenStep = s;
        if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[1]) == 16) ++writes;
        bytesOut += static_cast<long>(bytes.size());
        inner_.Write(bytes);
    }
    std::string TakeInput() override {
        std::string in = inner_.TakeInput();
        bytesIn += static_cast<long>(in.size());
        return in;
    }

private:
    SoakHost& host_;
    std::vector<std::string> polls_;
};

struct Phase {
    const char* name;
    std::vector<std::string> on, off;  // simulator commands at the start and at the end
    bool answers;                      // the switch answers during the phase
};

const std::vector<Phase>& Phases() {
    static const std::vector<Phase> phases = {
        {"clean line", {}, {}, true},
        {"replies lost (20%)", {"drop 0.2"}, {"drop 0"}, true},
        {"CRCs damaged (20%)", {"corrupt 0.2"}, {"corrupt 0"}, true},
        {"replies in bursts 2 ms apart", {"burst-gap 2"}, {"burst-gap 0"}, true},
        {"replies in bursts 20 ms apart", {"burst-gap 20"}, {"burst-gap 0"}, true},
        {"switch silent", {"silent on"}, {"silent off"}, false},
        {"serial device lost and back", {"reopen"}, {}, false},
        {"slow switch (150 ms turnaround)", {"turnaround 150"}, {"turnaround 0"}, true},
        {"writes refused", {"refuse-writes 4"}, {"refuse-writes off"}, true},
        {"everything at once",
         {"drop 0.15", "corrupt 0.15", "burst-gap 3"},
         {"drop 0", "corrupt 0", "burst-gap 0"},
         true},
        {"wire-rate pacing with losses", {"pace on", "drop 0.1"}, {"pace off", "drop 0"}, true},
    };
    return phases;
}

int Fail(int code, const std::string& what) {
    std::fprintf(stderr, "soak: %s\n", what.c_str());
    return code;
}

std::string UnitNameOf(const std::vector<int>& regs) {
    std::string name;
    for (int r = 110; r < 128; ++r)
        name.push_back(regs[static_cast<size_t>(r)] <= 32 || regs[static_cast<size_t>(r)] >= 256
                           ? ' '
                           : static_cast<char>(regs[static_cast<size_t>(r)]));
    name.erase(0, name.find_first_not_of(' '));
    const size_t last = name.find_last_not_of(' ');
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 600;
    unsigned seed = 1;
    bool quiet = false, memoryCheck = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--seconds")
            seconds = std::atof(argv[++i]);
        else if (i + 1 < argc && a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--no-memory-check")
            memoryCheck = false;
        else {
            std::fprintf(stderr,
                         "usage: soak [--seconds S] [--seed N] [--quiet] [--no-memory-check]\n");
            return 2;
        }
    }
    if (!(seconds >= 30)) return Fail(2, "the soak needs at least 30 seconds");

    QCoreApplication app(argc, argv);
    test::SimProcess sim({"--seed", std::to_string(seed)});
    if (!sim.Ready()) return Fail(1, sim.Error());

    SwitchState st;
    SystemClock clock;
    SoakHost host(st);
    QtSerialPort serial(sim.folder());
    CountingPort port(serial, host);
    port.SetCommPort(sim.port());
    port.SetRTSEnable(true);
    frmComms comms(st, port, clock, host);
    comms.Form_Load();
    if (comms.Open() != 0) return Fail(1, "cannot open the simulator's port");
    host.GoOffline();

    const std::vector<int> initialRegs = sim.Registers();
    if (initialRegs.size() != 301) return Fail(1, "cannot read the simulator's registers");
    std::set<std::string> names = {UnitNameOf(initialRegs)};  // every unit name ever queued

    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };

    QElapsedTimer wall;
    wall.start();
    auto now = [&] { return wall.elapsed() / 1000.0; };

    long queued = 0;
    double nextWrite = 5, nextSample = 10, lastCycleAt = 0, settledAt = 0;
    long lastCycles = 0;
    long hwmStart = -1, rssStart = -1, rssBaseline = -1;
    size_t phaseIndex = 0;
    double phaseEnd = 0;
    const Phase* phase = nullptr;
    int code = 0;
    std::string failure;

    auto command = [&](const std::string& c) {
        const std::string answer = sim.Command(c);
        if (answer.rfind("OK", 0) != 0) {
            failure = "the simulator did not take \"" + c + "\": " + answer;
            code = 5;
        }
    };
    auto endPhase = [&] {
        if (!phase) return;
        for (const auto& c : phase->off) command(c);
        if (!phase->answers) settledAt = now() + kSettleSeconds;
        phase = nullptr;
    };
    auto log = [&](const std::string& text) {
        if (!quiet) std::printf("%7.1f s  %s\n", now(), text.c_str());
        std::fflush(stdout);
    };

    while (code == 0 && now() < seconds) {
        QCoreApplication::processEvents(
            QEventLoop::WaitForMoreEvents);  // Timer1 wakes it every 100 ms
        const double t = now();

        if (host.cycles != lastCycles) {
            lastCycles = host.cycles;
            lastCycleAt = t;
        }
        // Phases: the first minute is clean (memory baseline); then the faults take turns.
        if (t >= phaseEnd && t >= 60) {
            endPhase();
            phase = &Phases()[phaseIndex++ % Phases().size()];
            phaseEnd = t + (phase->answers ? uniform(15, 35) : uniform(5, 9));
            if (!phase->answers) settledAt = 1e18;
            log(std::string("phase: ") + phase->name + " for " +
                std::to_string(static_cast<int>(phaseEnd - t)) + " s");
            for (const auto& c : phase->on) command(c);
            if (std::string(phase->name) == "serial device lost and back")
                settledAt = t + kSettleSeconds;
        }
        // A hang: the switch answers, yet no poll cycle completes.
        const double since = t - std::max(lastCycleAt, settledAt);
        if (settledAt < 1e17 && since > kHangSeconds && t > kHangSeconds) {
            code = 3;
            failure = "no poll cycle for " + std::to_string(static_cast<int>(since)) +
                      " s while the switch answers";
            break;
        }
        // A page's write now and then, from an image the switch filled, as the pages build them.
        if (t >= nextWrite) {
            nextWrite = t + uniform(3, 9);
            if (host.online && !st.FirstReadPending && st.RequestedStep == kNoRequestedStep &&
                !WriteUnderway(st)) {
                const int kind = static_cast<int>(rng() % 3);
                RequestRow row0;
                RequestRow row1;
                int rows = 1;
                if (kind == 0) {  // unit name
                    std::string name = "SOAK " + std::to_string(queued);
                    names.insert(name);
                    row0.Mode = 1, row0.Start = 110, row0.Count = 18;
                    for (int i = 0; i < 18; ++i)
                        row0.Data[i] = i < static_cast<int>(name.size()) ? name[i] : 32;
                    st.CurrentPage = 0;
                } else {  // main settings as read (a page's send), with the VLAN table as a second
                          // row
                    row0.Mode = 1, row0.Start = 0, row0.Count = 96;
                    for (int i = 0; i < 96; ++i) row0.Data[i] = st.SettingsImage[i];
                    st.CurrentPage = 3;
                    if (kind == 2) {
                        row1.Mode = 1, row1.Start = 256, row1.Count = 32;
                        for (int i = 0; i < 32; ++i) row1.Data[i] = st.VlanImage[i];
                        rows = 2;
                        st.CurrentPage = 1;
                    }
                }
                if (rows == 1)
                    QueueRequest(st, {row0});
                else
                    QueueRequest(st, {row0, row1});
                ++queued;
            }
        }
        // Memory: the start after a clean minute, then watch for growth.
        if (t >= nextSample) {
            nextSample = t + 10;
            const long rss = StatusKb("VmRSS");
            if (t >= 55 && hwmStart < 0) {
                hwmStart = StatusKb("VmHWM");
                rssStart = rss;
                rssBaseline = rss;
                log("memory at start: VmHWM " + std::to_string(hwmStart) + " kB, VmRSS " +
                    std::to_string(rssStart) + " kB");
            }
            if (memoryCheck && rssBaseline >= 0 && rss > rssBaseline + kGrowthKb) {
                code = 4;
                failure = "resident memory grew from " + std::to_string(rssBaseline) + " kB to " +
                          std::to_string(rss) + " kB";
            }
            if (!quiet)
                log("cycles " + std::to_string(host.cycles) + ", offline " +
                    std::to_string(host.offlineTransitions) + ", online " +
                    std::to_string(host.onlines) + ", writes queued " + std::to_string(queued) +
                    " acked " + std::to_string(host.acknowledged) + " refused " +
                    std::to_string(host.refused) + ", VmRSS " + std::to_string(rss) + " kB");
            if (waitpid(sim.pid(), nullptr, WNOHANG) != 0) {
                code = 5;
                failure = "the simulator died";
            }
        }
    }
    endPhase();

    // What the switch holds now must be what it held or what was queued: no made-up value.
    if (code == 0) {
        const std::vector<int> regs = sim.Registers();
        if (regs.size() != 301) {
            code = 5;
            failure = "cannot read the simulator's registers at the end";
        } else {
            for (int r = 0; r < 96 && code == 0; ++r) {
                if (regs[static_cast<size_t>(r)] != initialRegs[static_cast<size_t>(r)]) {
                    code = 5;
                    failure = "register " + std::to_string(r) + " changed from " +
                              std::to_string(initialRegs[static_cast<size_t>(r)]) + " to " +
                              std::to_string(regs[static_cast<size_t>(r)]) +
                              " though only the values read were written";
                }
            }
            for (int r = 256; r < 288 && code == 0; ++r) {
                if (regs[static_cast<size_t>(r)] != initialRegs[static_cast<size_t>(r)]) {
                    code = 5;
                    failure = "VLAN register " + std::to_string(r) +
                              " changed though only the values read were written";
                }
            }
            if (code == 0 && !names.count(UnitNameOf(regs))) {
                code = 5;
                failure = "the switch holds the unit name \"" + UnitNameOf(regs) +
                          "\", which was never queued";
            }
        }
    }

    const long hwmEnd = StatusKb("VmHWM"), rssEnd = StatusKb("VmRSS");
    std::printf("soak of %.0f s (seed %u)\n", now(), seed);
    std::printf("poll cycles completed     %ld\n", host.cycles);
    std::printf("offline transitions       %ld\n", host.offlineTransitions);
    std::printf("online transitions        %ld\n", host.onlines);
    std::printf("writes queued             %ld\n", queued);
    std::printf("write messages sent       %ld  (repeats included)\n", port.writes);
    std::printf("writes acknowledged       %ld\n", host.acknowledged);
    std::printf("writes refused            %ld\n", host.refused);
    std::printf("writes cut off by offline %ld\n", host.abandoned);
    std::printf("bytes sent / received     %ld / %ld\n", port.bytesOut, port.bytesIn);
    std::printf("VmHWM start / end         %ld / %ld kB\n", hwmStart, hwmEnd);
    std::printf("VmRSS start / end         %ld / %ld kB\n", rssStart, rssEnd);
    std::printf("result                    %s\n",
                code == 0 ? "PASS" : ("FAIL: " + failure).c_str());
    std::fflush(stdout);
    return code;
}
