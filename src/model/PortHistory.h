// The last hour of every port: transmit and receive load once a second, and how much each error
// counter rose between samples. Fed by the link's once-a-second load sample, so a window opened
// late still shows the past hour. Memory is fixed: one ring of samples, nothing grows.
//
// Gaps: a second without a sample (the switch offline, the link warming up after it came back,
// the program not sampling), a sample taken while a reply was overdue, and a clearing of the
// counters (Clear Counters, or the program's image of the counters falling for any reason) are
// gaps. Nothing is ever counted across a gap, so a gap never shows as a spike.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "state/SwitchState.h"

namespace sw {

inline constexpr int kHistoryPorts = 5;

// The error counters the history follows, as rows of the MIB Counters page (model::MibRowName):
// MIB counters of the port and its two dropped-packet totals.
inline constexpr int kHistoryErrorCount = 11;
extern const std::array<int, kHistoryErrorCount> kHistoryErrorRows;
// The name of error counter `counter` (index into kHistoryErrorRows), as the MIB page shows it.
std::string HistoryErrorName(int counter);

using PortErrorCounts = std::array<std::array<double, kHistoryErrorCount>, kHistoryPorts>;
using PortErrorIncreases = std::array<std::array<uint64_t, kHistoryErrorCount>, kHistoryPorts>;

// One second as the link saw it.
struct HistorySample {
    TimePoint time;
    // The loads are real measurements: the switch answered through the last second and the link
    // is not warming up.
    bool current = false;
    std::array<int, kHistoryPorts> txLoad{};  // percent
    std::array<int, kHistoryPorts> rxLoad{};
    PortErrorCounts errorCounts{};  // the program's accumulated counts at this moment
};

// The sample the link has just taken: the newest load slot and the counters as they stand.
HistorySample SampleFromState(const SwitchState& st, TimePoint now);

// A stretch of load samples without a gap, in time order.
struct LoadPoint {
    TimePoint time;
    int tx = 0;
    int rx = 0;
};
using LoadRun = std::vector<LoadPoint>;

// The increases of one wall-clock minute. `seconds` is how many seconds of the minute were
// seen; a minute of which none was seen is left out altogether.
struct MinuteErrors {
    TimePoint start;
    int seconds = 0;
    PortErrorIncreases increase{};
};

// A port whose error counters rose: the counters (index into kHistoryErrorRows) and by how
// much.
struct RisingPort {
    int port = 0;  // 0 to 4
    std::vector<std::pair<int, uint64_t>> counters;
};

class PortHistory {
public:
    static constexpr std::chrono::minutes kSpan{60};
    // One hour of one-second samples, and a minute to spare for a timer that runs a bit fast.
    static constexpr int kCapacity = 3660;
    // Samples further apart than this have a gap between them.
    static constexpr std::chrono::milliseconds kMaxStep{2500};
    static constexpr std::chrono::minutes kRisingWindow{5};

    PortHistory();

    void Add(const HistorySample& sample);
    // The counters were cleared: nothing is counted from the last sample to the next one.
    void CountersCleared();

    int Size() const { return size_; }
    TimePoint Newest() const;

    // Load samples with time in [from, to], split at the gaps.
    std::vector<LoadRun> LoadRuns(int port, TimePoint from, TimePoint to) const;
    // Error increases per wall-clock minute, for the minutes that overlap [from, to] (counted up
    // to `to`).
    std::vector<MinuteErrors> ErrorMinutes(TimePoint from, TimePoint to) const;
    // Ports whose error counters rose in the five minutes up to `now`, in port order; each with
    // its counters in the order of kHistoryErrorRows. Empty when all is quiet.
    std::vector<RisingPort> RisingErrors(TimePoint now) const;

private:
    struct Entry {
        int64_t ms = 0;  // sample time, milliseconds since the epoch
        bool loadValid = false;
        bool deltaValid = false;  // `increase` counts from the previous sample
        std::array<uint8_t, kHistoryPorts> tx{}, rx{};
        std::array<std::array<uint32_t, kHistoryErrorCount>, kHistoryPorts> increase{};
    };
    const Entry& At(int i) const { return ring_[(head_ + i) % kCapacity]; }
    template <class F>
    void ForEachBetween(int64_t fromMs, int64_t toMs, F&& f) const;

    std::vector<Entry> ring_;
    int head_ = 0;  // oldest entry
    int size_ = 0;
    bool haveLast_ = false;
    int64_t lastMs_ = 0;
    PortErrorCounts lastCounts_{};
};

// Fewer points for a chart: each run cut into pieces of `step` samples, each piece one point at
// its last sample's time with the highest Tx and the highest Rx load in it, so short peaks stay
// visible. A step below 2 returns the runs unchanged.
std::vector<LoadRun> ThinRuns(const std::vector<LoadRun>& runs, int step);

// "Port 3: RxCRCError +120, RxAlignmentError +4"
std::string RisingText(const RisingPort& rising);

}  // namespace sw
