// The port history: load samples and their gaps, error increases per minute across clears and
// offline periods, the rising-errors list and the sample taken from the state.
#include <gtest/gtest.h>

#include "model/PortHistory.h"
#include "state/RegisterMap.h"

namespace sw {
namespace {

using namespace std::chrono_literals;

const TimePoint kStart{std::chrono::seconds(1767614400)};  // 2026-01-05 12:00:00 UTC

constexpr int kCrc = 0;        // index of RxCRCError in kHistoryErrorRows
constexpr int kAlignment = 1;  // RxAlignmentError
constexpr int kTxDrops = 10;   // TxDroppedPackets

// Builds samples one second apart; tests change loads and counts between calls.
struct Feed {
    PortHistory history;
    HistorySample s;
    Feed() {
        s.time = kStart;
        s.current = true;
    }
    void Tick(std::chrono::milliseconds step = 1000ms) {
        s.time += step;
        history.Add(s);
    }
};

TEST(PortHistoryLoads, RunsSplitAtMissingSecondsAndOverdueReplies) {
    Feed f;
    for (int i = 0; i < 10; ++i) {
        f.s.txLoad[2] = i;
        f.s.rxLoad[2] = 50 + i;
        f.Tick();
    }
    f.Tick(6s);  // five seconds without a sample: the switch was offline
    f.Tick();
    f.s.current = false;  // a reply was overdue: the load of this second is not a measurement
    f.Tick();
    f.s.current = true;
    f.Tick();
    f.Tick(2400ms);  // a late timer is not a gap

    const auto runs = f.history.LoadRuns(2, kStart, kStart + 1h);
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(runs[0].size(), 10u);
    EXPECT_EQ(runs[0].front().time, kStart + 1s);
    EXPECT_EQ(runs[0][4].tx, 4);
    EXPECT_EQ(runs[0][4].rx, 54);
    EXPECT_EQ(runs[1].size(), 2u);
    EXPECT_EQ(runs[1].front().time, kStart + 16s);
    EXPECT_EQ(runs[2].size(), 2u);

    const auto window = f.history.LoadRuns(2, kStart + 3s, kStart + 5s);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0].size(), 3u) << "both ends of the range belong to it";
    EXPECT_TRUE(f.history.LoadRuns(5, kStart, kStart + 1h).empty()) << "no port 6";
}

TEST(PortHistoryLoads, KeepsOneHourInFixedMemory) {
    Feed f;
    for (int i = 0; i < 2 * 3600; ++i) {
        f.s.txLoad[0] = i % 101;
        f.Tick();
    }
    EXPECT_EQ(f.history.Size(), PortHistory::kCapacity);
    const TimePoint newest = f.history.Newest();
    EXPECT_EQ(newest, kStart + 7200s);
    const auto hour = f.history.LoadRuns(0, newest - PortHistory::kSpan + 1s, newest);
    ASSERT_EQ(hour.size(), 1u);
    EXPECT_EQ(hour[0].size(), 3600u);
    EXPECT_EQ(hour[0].back().tx, (2 * 3600 - 1) % 101);
}

TEST(PortHistoryLoads, ClockStepBackDropsTheFutureAndCountsNothingAcrossIt) {
    Feed f;
    for (int i = 0; i < 5; ++i) f.Tick();
    f.s.errorCounts[0][kCrc] = 100;
    f.Tick(-3s);  // the clock was set back: two seconds before the newest sample
    f.s.errorCounts[0][kCrc] = 101;
    f.Tick();
    EXPECT_EQ(f.history.Newest(), kStart + 3s);
    EXPECT_EQ(f.history.Size(), 3);
    ASSERT_EQ(f.history.ErrorMinutes(kStart, kStart + 1min).size(), 1u);
    EXPECT_EQ(f.history.ErrorMinutes(kStart, kStart + 1min)[0].increase[0][kCrc], 1u);
}

TEST(PortHistoryLoads, ThinningKeepsPeaksAndGaps) {
    auto at = [](int s) { return kStart + std::chrono::seconds(s); };
    const std::vector<LoadRun> runs = {
        {{at(1), 5, 1}, {at(2), 90, 2}, {at(3), 7, 3}, {at(4), 8, 80}, {at(5), 9, 4}},
        {{at(9), 1, 1}}};
    const auto thin = ThinRuns(runs, 2);
    ASSERT_EQ(thin.size(), 2u) << "a gap stays a gap";
    ASSERT_EQ(thin[0].size(), 3u);
    EXPECT_EQ(thin[0][0].time, at(2));
    EXPECT_EQ(thin[0][0].tx, 90);
    EXPECT_EQ(thin[0][1].rx, 80);
    EXPECT_EQ(thin[0][2].time, at(5));
    EXPECT_EQ(thin[1].size(), 1u);
    EXPECT_EQ(ThinRuns(runs, 1)[0].size(), 5u);
}

// A counter history: the count before each one-second sample (-1 = no sample that second), and
// whether the counters are cleared just before a given sample.
struct CounterCase {
    const char* name;
    std::vector<double> counts;
    int clearedBefore;  // index of the sample before which Clear Counters ran, or -1
    std::vector<std::pair<int, uint64_t>> minutes;  // minute number -> increase
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class PortHistoryMinutes : public ::testing::TestWithParam<CounterCase> {};

TEST_P(PortHistoryMinutes, IncreasesPerMinuteNeverSpike) {
    const CounterCase& c = GetParam();
    Feed f;
    f.s.time = kStart - 1s;  // the first sample falls on 12:00:00
    for (size_t i = 0; i < c.counts.size(); ++i) {
        if (static_cast<int>(i) == c.clearedBefore) f.history.CountersCleared();
        if (c.counts[i] < 0) {
            f.s.time += 1s;
            continue;
        }
        f.s.errorCounts[1][kAlignment] = c.counts[i];
        f.Tick();
    }
    const auto minutes = f.history.ErrorMinutes(kStart, kStart + 10min);
    std::vector<std::pair<int, uint64_t>> got;
    for (const auto& m : minutes)
        got.emplace_back(static_cast<int>((m.start - kStart) / 1min), m.increase[1][kAlignment]);
    EXPECT_EQ(got, c.minutes);
    for (const auto& m : minutes) {
        for (int p = 0; p < kHistoryPorts; ++p) {
            for (int k = 0; k < kHistoryErrorCount; ++k) {
                if (p != 1 || k != kAlignment) {
                    EXPECT_EQ(m.increase[p][k], 0u);
                }
            }
        }
    }
}

std::vector<double> Steps(std::initializer_list<std::pair<int, double>> parts) {
    // (seconds, increase per second) pieces; an increase of -1 is a second without a sample,
    // of -2 the counters falling to zero (a clear) at that second.
    std::vector<double> out;
    double count = 0;
    for (auto [n, step] : parts)
        for (int i = 0; i < n; ++i) {
            if (step == -1) {
                out.push_back(-1);
                continue;
            }
            count = step == -2 ? 0 : count + step;
            out.push_back(count);
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Histories, PortHistoryMinutes,
    ::testing::Values(
        // Two minutes of one error a second: the first sample only sets the baseline.
        CounterCase{"steady", Steps({{120, 1}}), -1, {{0, 59}, {1, 60}}},
        CounterCase{"quiet", Steps({{90, 0}}), -1, {{0, 0}, {1, 0}}},
        // Clear Counters in minute 1: the count falls to zero; that second is not counted.
        CounterCase{"cleared", Steps({{70, 2}, {1, -2}, {49, 2}}), -1, {{0, 118}, {1, 118}}},
        // A clear after which the count is already higher than before it: nothing counted
        // across it either, because the clear was reported.
        CounterCase{"cleared and grown", {5, 6, 7, 900, 901}, 3, {{0, 3}}},
        // Offline for 40 s; the first count after it holds everything since: not counted.
        CounterCase{
            "offline", Steps({{30, 1}, {40, -1}, {1, 5000}, {49, 1}}), -1, {{0, 29}, {1, 49}}},
        // Offline across a whole minute: that minute is a gap, not a zero.
        CounterCase{"minute missing", Steps({{50, 1}, {80, -1}, {50, 1}}), -1, {{0, 49}, {2, 49}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(PortHistoryMinutes, MinutesCountTheSecondsSeen) {
    Feed f;
    f.s.time = kStart - 1s;
    for (int i = 0; i < 100; ++i) f.Tick();
    const auto all = f.history.ErrorMinutes(kStart, kStart + 10min);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].seconds, 59);
    EXPECT_EQ(all[1].seconds, 40);
    const auto second = f.history.ErrorMinutes(kStart + 90s, kStart + 10min);
    ASSERT_EQ(second.size(), 1u) << "the minute that overlaps the start of the range";
    EXPECT_EQ(second[0].start, kStart + 1min);
}

// Rising errors: per port, counts of two counters at each sample, and what the list says at the
// last sample.
struct RisingCase {
    const char* name;
    // Per second: {port, counter, increase}; seconds before the last five minutes come first.
    int quietSecondsAtEnd;
    std::vector<std::tuple<int, int, double>> increases;
    bool clearAfter;
    std::vector<std::string> expected;
};

void PrintTo(const RisingCase& c, std::ostream* os) { *os << c.name; }

class PortHistoryRising : public ::testing::TestWithParam<RisingCase> {};

TEST_P(PortHistoryRising, NamesPortsCountersAndAmounts) {
    const RisingCase& c = GetParam();
    Feed f;
    f.Tick();
    for (auto [port, counter, amount] : c.increases) {
        f.s.errorCounts[port][counter] += amount;
        f.Tick();
    }
    if (c.clearAfter) {
        f.s.errorCounts = {};
        f.Tick();
    }
    for (int i = 0; i < c.quietSecondsAtEnd; ++i) f.Tick();
    std::vector<std::string> got;
    for (const auto& r : f.history.RisingErrors(f.history.Newest())) got.push_back(RisingText(r));
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PortHistoryRising,
    ::testing::Values(
        RisingCase{"quiet", 10, {}, false, {}},
        RisingCase{"one port",
                   0,
                   {{2, kCrc, 100}, {2, kAlignment, 4}, {2, kCrc, 20}},
                   false,
                   {"Port 3: RxCRCError +120, RxAlignmentError +4"}},
        RisingCase{"two ports in port order",
                   60,
                   {{4, kTxDrops, 7}, {0, kCrc, 1}},
                   false,
                   {"Port 1: RxCRCError +1", "Port 5: TxDroppedPackets +7"}},
        // 299 quiet seconds after the rise: still within five minutes.
        RisingCase{"edge of the window", 299, {{1, kCrc, 3}}, false, {"Port 2: RxCRCError +3"}},
        RisingCase{"older than five minutes", 300, {{1, kCrc, 3}}, false, {}},
        // Clearing the counters is no rise and takes nothing back.
        RisingCase{"clear", 5, {{3, kCrc, 9}}, true, {"Port 4: RxCRCError +9"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(PortHistorySample, TakesTheNewestLoadSlotAndEveryErrorCounter) {
    SwitchState st;
    for (int p = 0; p < 5; ++p) {
        st.PortTraffic[p].TxLoad = {1, 2, 3, 4, static_cast<int16_t>(10 + p), 0};
        st.PortTraffic[p].RxLoad = {5, 6, 7, 8, static_cast<int16_t>(20 + p), 0};
    }
    st.LoadSlot = 0;  // the link has just written slot 4 and wrapped
    st.MibCounters[2].High[reg::kRxCrcError] = 3;
    st.MibCounters[2].Low[reg::kRxCrcError] = 42;
    st.MibCounters[4].Low[reg::kTxExcessiveCollision] = 9;
    st.MibTotals[1].Low = 11;      // received drops of port 2
    st.MibTotals[5 + 1].Low = 12;  // transmitted drops
    const TimePoint now = kStart + 5s;

    const HistorySample s = SampleFromState(st, now);
    EXPECT_EQ(s.time, now);
    EXPECT_TRUE(s.current);
    EXPECT_EQ(s.txLoad[3], 13);
    EXPECT_EQ(s.rxLoad[3], 23);
    EXPECT_EQ(s.errorCounts[2][kCrc], 300000042.0);
    EXPECT_EQ(s.errorCounts[4][8], 9.0) << HistoryErrorName(8);
    EXPECT_EQ(s.errorCounts[1][9], 11.0) << HistoryErrorName(9);
    EXPECT_EQ(s.errorCounts[1][10], 12.0) << HistoryErrorName(10);

    st.LoadSlot = 2;
    EXPECT_EQ(SampleFromState(st, now).txLoad[0], 2);
    st.NoReplyCount = 1;
    EXPECT_FALSE(SampleFromState(st, now).current) << "a reply is overdue";
    st.NoReplyCount = 0;
    st.WarmUpCycles = 3;
    EXPECT_FALSE(SampleFromState(st, now).current) << "the link is warming up";
}

TEST(PortHistorySample, FollowsTheMibCountersNames) {
    std::vector<std::string> names;
    for (int c = 0; c < kHistoryErrorCount; ++c) names.push_back(HistoryErrorName(c));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "RxCRCError", "RxAlignmentError", "RxSymbolError", "RxFragments",
                         "RxJabbers", "RxOversize", "TxTotalCollision", "TxLateCollision",
                         "TxExcessiveCollision", "RxDroppedPackets", "TxDroppedPackets"}));
}

}  // namespace
}  // namespace sw
