// The port history over an hour of polling, without waiting an hour: the history is fed one
// sample a second from a clock that moves by hand (two hours, so the ring wraps once), with the
// Port History window open on the offscreen platform on its 60-minute view. The open window
// redraws once a second; here it redraws every N simulated seconds (default 30) to keep the run
// short: the memory it holds depends on the last redraw, not on how many there were. Reports
// the process's resident memory when the window opens and after each hour, and the time of one
// sample, one redraw of the 60-minute view and the exports.
//
// Usage: port_history_bench [--hours N] [--redraw-every N]
#include <malloc.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "model/HistoryCsv.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "tools/PortHistoryWindow.h"

namespace {

long RssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// What the allocator hands out and what it holds from the system, in kB.
std::string Heap() {
    const struct mallinfo2 m = mallinfo2();
    return "heap in use " + std::to_string((m.uordblks + m.hblkhd) / 1024) + " kB of " +
           std::to_string((m.arena + m.hblkhd) / 1024) + " kB held";
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int hours = 2, every = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--hours") == 0) hours = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--redraw-every") == 0)
            every = std::max(1, std::atoi(argv[i + 1]));
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    using Steady = std::chrono::steady_clock;
    using namespace std::chrono_literals;

    sw::test::FakeClock clock;
    sw::test::FakeDialogs dialogs;
    sw::PortHistory history;
    std::printf("before the window: RSS %ld kB (%s)\n", RssKb(), Heap().c_str());
    sw::PortHistoryWindow window(history, clock, dialogs, "/tmp");
    window.resize(980, 900);
    window.show();
    app.processEvents();
    const long rssStart = RssKb();
    std::printf("window open, history empty: RSS %ld kB (%s)\n", rssStart, Heap().c_str());

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> load(0, 100), errors(0, 3);
    sw::HistorySample s;
    s.current = true;
    Steady::duration adding{}, drawing{};
    int redraws = 0;
    for (int hour = 1; hour <= hours; ++hour) {
        for (int second = 0; second < 3600; ++second) {
            clock.Advance(1s);
            s.time = clock.now;
            for (int p = 0; p < sw::kHistoryPorts; ++p) {
                s.txLoad[p] = load(rng);
                s.rxLoad[p] = load(rng);
                for (auto& count : s.errorCounts[p]) count += errors(rng);
            }
            // A counter clear every ten minutes, a minute offline every half hour.
            if (second % 600 == 0) s.errorCounts = {};
            if (second % 1800 == 900) {
                clock.Advance(60s);
                continue;
            }
            auto t0 = Steady::now();
            history.Add(s);
            adding += Steady::now() - t0;
            if (second % every == 0) {
                auto t1 = Steady::now();
                window.Refresh();
                window.repaint();  // painted now, as the screen would be
                app.processEvents();
                drawing += Steady::now() - t1;
                ++redraws;
            }
        }
        std::printf("after hour %d (%d samples kept): RSS %ld kB (%s)\n", hour, history.Size(),
                    RssKb(), Heap().c_str());
    }
    const int samples = hours * 3600;
    std::printf("one sample added: %.2f us\n", Seconds(adding) / samples * 1e6);
    std::printf(
        "one redraw of the 60-minute view (5 ports, charts painted): %.2f ms (%d redraws)\n",
        Seconds(drawing) / std::max(1, redraws) * 1e3, redraws);

    auto t0 = Steady::now();
    const std::string csv = sw::HistoryCsv(history, clock.now - 60min, clock.now);
    auto t1 = Steady::now();
    const QPixmap picture = window.charts->grab();
    auto t2 = Steady::now();
    std::printf("CSV of 60 minutes: %zu bytes in %.1f ms; picture %dx%d in %.1f ms\n", csv.size(),
                Seconds(t1 - t0) * 1e3, picture.width(), picture.height(), Seconds(t2 - t1) * 1e3);
    std::printf("end: RSS %ld kB (growth since the window opened: %ld kB)\n", RssKb(),
                RssKb() - rssStart);
    return 0;
}
