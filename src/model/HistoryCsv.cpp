/*
 * Collects the port history's load samples and per-minute error increases in a time range, orders
 * them and writes them as CSV rows. Each row keeps its series as a number that fixes its place
 * among rows of the same time and port.
 */
#include "model/HistoryCsv.h"

#include <algorithm>
#include <ctime>
#include <tuple>

namespace sw {

std::string LocalTimeText(TimePoint t) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm local{};
    // localtime_r is the POSIX reentrant form; the result is local time.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

namespace {

struct Row {
    TimePoint time;
    int port;
    // 0 is Tx, 1 is Rx, 2 + c is error counter c.
    int order;  // loads first (Tx, Rx), then the error counters in their order
    uint64_t value;
};

std::string SeriesName(int order) {
    if (order == 0) return kTxLoadSeries;
    if (order == 1) return kRxLoadSeries;
    return HistoryErrorName(order - 2) + kPerMinuteSuffix;
}

}  // namespace

std::string HistoryCsv(const PortHistory& history, TimePoint from, TimePoint to) {
    std::vector<Row> rows;
    for (int p = 0; p < kHistoryPorts; ++p)
        for (const LoadRun& run : history.LoadRuns(p, from, to))
            for (const LoadPoint& point : run) {
                // Each load sample gives two rows, Tx then Rx.
                rows.push_back({point.time, p, 0, static_cast<uint64_t>(point.tx)});
                rows.push_back({point.time, p, 1, static_cast<uint64_t>(point.rx)});
            }
    for (const MinuteErrors& m : history.ErrorMinutes(from, to))
        for (int p = 0; p < kHistoryPorts; ++p)
            for (int c = 0; c < kHistoryErrorCount; ++c)
                rows.push_back({m.start, p, 2 + c, m.increase[p][c]});
    // Stable, so rows with equal time, port and series keep the order they were gathered in.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.time, a.port, a.order) < std::tie(b.time, b.port, b.order);
    });

    std::string csv = "time,port,series,value\r\n";
    for (const Row& r : rows)
        csv += LocalTimeText(r.time) + "," + std::to_string(r.port + 1) + "," +
               SeriesName(r.order) + "," + std::to_string(r.value) + "\r\n";
    return csv;
}

}  // namespace sw
