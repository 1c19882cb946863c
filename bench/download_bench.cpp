// A full controller software download (every block of the 48 KiB program memory) by the link on
// a real serial port against the simulated loader, paced at the wire rate both ways: how long it
// takes next to what the line allows.
//
//   download_bench [--runs N] [--turnaround MS] [--unpaced]
//
// The line limit per block is the 69-byte block going out and the one-byte answer coming back,
// 10 bits a byte at 57600 baud, plus the simulator's turnaround and the 1.75 ms of silence the
// line keeps before the next block. The simulator takes a block only when its last byte would
// have arrived, and its answer shows up when it would have come off the wire.
#include <QCoreApplication>
#include <chrono>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "link/Comms.h"
#include "link/Crc.h"
#include "platform/QtSerialPort.h"
#include "support/RecordingHost.h"
#include "support/SimProcess.h"
#include "update/HexLoader.h"

namespace {

using namespace sw;

constexpr int kBlocks = 768;  // 48 KiB in 64-byte blocks
constexpr int kProgramBytes = 49152;
constexpr int kRecordBytes = 69;  // the block record as it goes on the line
constexpr int kAnswerBytes = 1;   // "K"

// The link's view of the user interface, with the moments of the exchange noted.
class BenchHost : public test::RecordingHost {
public:
    explicit BenchHost(SwitchState& st) : st_(st) { clock.start(); }
    QElapsedTimer clock;
    qint64 locatedNs = -1, endedNs = -1;
    int cycles = 0;

    void RefreshDisplay() override {
        if (st_.CommsStep == 0) ++cycles;
    }
    void SetDownloadLabel2(const std::string& t) override {
        RecordingHost::SetDownloadLabel2(t);
        if (t.rfind("LOCATED", 0) == 0) locatedNs = clock.nsecsElapsed();
    }
    void DownloadEnded() override {
        RecordingHost::DownloadEnded();
        endedNs = clock.nsecsElapsed();
    }

private:
    SwitchState& st_;
};

// Message boxes would only come from a faulty image; there is none here.
class NoDialogs : public Dialogs {
public:
    Answer MessageBox(const std::string& text, const std::string&, Icon, Buttons) override {
        std::fprintf(stderr, "download_bench: %s\n", text.c_str());
        return Answer::Ok;
    }
    FileChoice SaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    FileChoice OpenFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
};

template <typename Done>
bool RunUntil(Done done, double seconds) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// One Intel HEX data record.
std::string Record(int address, const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string line = ":";
    int sum = 0;
    auto put = [&](int v) {
        line += digits[(v >> 4) & 15];
        line += digits[v & 15];
        sum += v;
    };
    put(static_cast<int>(bytes.size()));
    put(address >> 8);
    put(address & 255);
    put(0);
    for (char c : bytes) put(static_cast<unsigned char>(c));
    const int check = (256 - sum % 256) % 256;
    line += digits[check >> 4];
    line += digits[check & 15];
    return line;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "download_bench: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    int turnaroundMs = 0;
    bool paced = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--runs")
            runs = std::atoi(argv[++i]);
        else if (i + 1 < argc && a == "--turnaround")
            turnaroundMs = std::atoi(argv[++i]);
        else if (a == "--unpaced")
            paced = false;
        else {
            std::fprintf(stderr,
                         "usage: download_bench [--runs N] [--turnaround MS] [--unpaced]\n");
            return 2;
        }
    }
    if (runs < 1 || turnaroundMs < 0 || turnaroundMs > 1000)
        return Fail("runs must be 1 or more, turnaround 0 to 1000 ms");

    QCoreApplication app(argc, argv);
    std::vector<std::string> simArgs = {"--turnaround", std::to_string(turnaroundMs),
                                        "--firmware-out", "firmware.bin"};
    if (paced) simArgs.push_back("--pace");
    test::SimProcess sim(simArgs);
    if (!sim.Ready()) return Fail(sim.Error());

    // Random program bytes over the whole window, loaded as the update does it.
    SwitchState st;
    NoDialogs dialogs;
    HexLoader loader(st, dialogs);
    std::mt19937 random(5183);
    std::string program(kProgramBytes, '\0');
    for (char& c : program) c = static_cast<char>(random() % 256);
    loader.ClearImage();
    for (int a = 0; a < kProgramBytes; a += 32)
        if (loader.ParseHexLine(Record(a, program.substr(static_cast<size_t>(a), 32))) !=
            kHexLineOk)
            return Fail("the image could not be built");
    loader.RedirectResetVector();
    loader.ChecksumBlocks();
    int marked = 0;
    for (int32_t mask : st.BlockMap) marked += CountBits(mask);
    if (marked != kBlocks) return Fail("the image does not mark every block");
    std::string want = program;
    for (int i = 0; i < 4; ++i)
        want[static_cast<size_t>(kResetCopyAddress + i)] = program[static_cast<size_t>(i)];
    const char jump[4] = {'\xA0', '\xEF', '\x5F', '\xF0'};
    for (int i = 0; i < 4; ++i) want[static_cast<size_t>(i)] = jump[i];

    SystemClock clock;
    BenchHost host(st);
    QtSerialPort port(sim.folder());
    port.SetCommPort(sim.port());
    port.SetRTSEnable(true);
    frmComms comms(st, port, clock, host);
    comms.Form_Load();
    if (comms.Open() != 0) return Fail("cannot open the simulator's port");
    st.FirstReadPending = true;
    st.WarmUpCycles = 10;

    const double blockWireMs = (kRecordBytes + kAnswerBytes) * 10.0 / kLoaderBaud * 1000.0;
    const double gapMs =
        std::chrono::duration<double, std::milli>(frmComms::kInterFrameGap).count();
    const double limitSeconds = kBlocks * (blockWireMs + turnaroundMs + gapMs) / 1000.0;
    double best = 1e9, total = 0, bestExchange = 1e9;
    for (int run = 1; run <= runs; ++run) {
        // Polling first, as in the program; the download takes over at the next transmission.
        const int start = host.cycles;
        if (!RunUntil([&] { return host.cycles >= start + 2; }, 30))
            return Fail("the link does not poll");
        host.locatedNs = host.endedNs = -1;
        host.progressValue = 0;
        host.progressMaximum = marked;
        const size_t firmwareLines = sim.Output().size();
        QElapsedTimer exchange;
        exchange.start();
        comms.StartDownload();
        if (!RunUntil([&] { return host.endedNs >= 0; }, 120))
            return Fail("the download did not end");
        const double exchangeSeconds = exchange.nsecsElapsed() / 1e9;
        if (host.LastStatus() != "SOFTWARE DOWNLOAD COMPLETED" || host.progressValue != marked ||
            host.locatedNs < 0)
            return Fail("the download failed: " + host.LastStatus() + " / " + host.label1);

        // What the loader wrote must be the program, or the time means nothing.
        if (sim.WaitFor("FIRMWARE ", 10000, firmwareLines).empty())
            return Fail("the simulator wrote no program");
        std::ifstream f(sim.folder() + "/firmware.bin", std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
        if (got != want) return Fail("the controller's program differs from the image");

        const double seconds = (host.endedNs - host.locatedNs) / 1e9;
        std::printf(
            "run %d: %d blocks in %.3f s (%.2f ms a block); whole exchange from the restart "
            "command %.3f s\n",
            run, kBlocks, seconds, seconds * 1000.0 / kBlocks, exchangeSeconds);
        best = std::min(best, seconds);
        bestExchange = std::min(bestExchange, exchangeSeconds);
        total += seconds;

        // Polling again, as after "OK".
        comms.SetTimer1Enabled(true);
    }
    const double mean = total / runs;
    std::printf("\n");
    std::printf(
        "blocks                 %d x %d bytes out, %d byte back, at %d baud, %s answers\n",
        kBlocks, kRecordBytes, kAnswerBytes, kLoaderBaud, paced ? "paced" : "unpaced");
    std::printf("measured (best)        %8.3f s   (%.2f ms a block; mean of %d runs %.3f s)\n",
                best, best * 1000.0 / kBlocks, runs, mean);
    std::printf(
        "line limit             %8.3f s   (%.2f ms a block: %d x (%d + %d) bytes at %d baud, "
        "%d ms turnaround, %.2f ms silence)\n",
        limitSeconds, limitSeconds * 1000.0 / kBlocks, kBlocks, kRecordBytes, kAnswerBytes,
        kLoaderBaud, turnaroundMs, gapMs);
    std::printf("ratio                  %8.3f     (goal: 1.10 or less)\n", best / limitSeconds);
    std::printf(
        "whole exchange (best)  %8.3f s   (restart command, wake-up after the 1 s repeat, all "
        "blocks)\n",
        bestExchange);
    return 0;
}
