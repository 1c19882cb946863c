/*
 * Keeps a fixed-size ring of per-second entries built from link samples and answers chart and
 * alert queries from it. SampleFromState captures the newest load slot and the accumulated error
 * counts. Add turns each sample into an entry that holds clamped loads and also the counter
 * increases since the previous sample, as long as that sample is close enough and no counter fell.
 * LoadRuns, ErrorMinutes and RisingErrors scan the ring by time, and ThinRuns and RisingText shape
 * their results for display.
 */
#include "model/PortHistory.h"

#include <algorithm>
#include <cmath>

#include "model/MibModel.h"
#include "state/RegisterMap.h"

namespace sw {

// Nine MIB counter rows plus the receive and transmit dropped-packet rows, which MibValue reads
// from the totals.
const std::array<int, kHistoryErrorCount> kHistoryErrorRows = {
    reg::kRxCrcError,       reg::kRxAlignmentError, reg::kRxSymbolError,
    reg::kRxFragments,      reg::kRxJabbers,        reg::kRxOversize,
    reg::kTxTotalCollision, reg::kTxLateCollision,  reg::kTxExcessiveCollision,
    model::kRxDropRow,      model::kTxDropRow};

std::string HistoryErrorName(int counter) {
    if (counter < 0 || counter >= kHistoryErrorCount) return "";
    return model::MibRowName(kHistoryErrorRows[counter]);
}

namespace {

constexpr int kLoadSlots = 5;

int64_t Ms(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

TimePoint FromMs(int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

// Loads are stored in a byte, so anything outside 0..100 is clamped first.
uint8_t Percent(int load) { return static_cast<uint8_t>(std::clamp(load, 0, 100)); }

// The same combination as MibCount: the high half counts hundreds of millions.
double Count(double high, double low) { return high * 1e8 + low; }

}  // namespace

HistorySample SampleFromState(const SwitchState& st, TimePoint now) {
    HistorySample s;
    s.time = now;
    s.current = st.WarmUpCycles == 0 && st.NoReplyCount == 0;
    // The link has just filled the slot before LoadSlot.
    const int slot = ((st.LoadSlot - 1) % kLoadSlots + kLoadSlots) % kLoadSlots;
    for (int p = 0; p < kHistoryPorts; ++p) {
        s.txLoad[p] = st.PortTraffic[p].TxLoad[slot];
        s.rxLoad[p] = st.PortTraffic[p].RxLoad[slot];
        for (int c = 0; c < kHistoryErrorCount; ++c) {
            const model::MibCount m = model::MibValue(st, p, kHistoryErrorRows[c]);
            s.errorCounts[p][c] = Count(m.high, m.low);
        }
    }
    return s;
}

// The ring is allocated once at full capacity; head_ and size_ decide which slots are live.
PortHistory::PortHistory() : ring_(kCapacity) {}

// With no entries, the default (epoch) time point is returned.
TimePoint PortHistory::Newest() const { return size_ ? FromMs(At(size_ - 1).ms) : TimePoint{}; }

void PortHistory::CountersCleared() { haveLast_ = false; }

void PortHistory::Add(const HistorySample& sample) {
    const int64_t ms = Ms(sample.time);
    // The clock went back: what now lies in the future is dropped, and nothing is counted
    // across the step.
    bool stepBack = false;
    // Entries at or after the new time are removed from the newest end, so a repeated timestamp
    // replaces the previous entry.
    while (size_ > 0 && At(size_ - 1).ms >= ms) {
        --size_;
        stepBack = true;
    }
    Entry e;
    e.ms = ms;
    e.loadValid = sample.current;
    for (int p = 0; p < kHistoryPorts; ++p) {
        e.tx[p] = Percent(sample.txLoad[p]);
        e.rx[p] = Percent(sample.rxLoad[p]);
    }
    // Increases are only computed against a previous sample at most kMaxStep earlier: 2400 ms
    // apart counts, 2600 ms apart is a gap.
    bool counted = haveLast_ && !stepBack && ms - lastMs_ <= kMaxStep.count();
    for (int p = 0; p < kHistoryPorts && counted; ++p)
        for (int c = 0; c < kHistoryErrorCount; ++c)
            if (!(sample.errorCounts[p][c] >= lastCounts_[p][c])) counted = false;  // cleared
    if (counted) {
        for (int p = 0; p < kHistoryPorts; ++p)
            for (int c = 0; c < kHistoryErrorCount; ++c) {
                const double d = sample.errorCounts[p][c] - lastCounts_[p][c];
                // A rise too large for 32 bits is capped at the uint32 maximum.
                e.increase[p][c] = static_cast<uint32_t>(std::min(d, 4294967295.0));
            }
    }
    e.deltaValid = counted;
    // The baseline moves to this sample even when it was not counted, so the next sample can count
    // from here.
    haveLast_ = true;
    lastMs_ = ms;
    lastCounts_ = sample.errorCounts;

    // When the ring is full, the oldest entry is overwritten by advancing head_.
    if (size_ == kCapacity) {
        head_ = (head_ + 1) % kCapacity;
        --size_;
    }
    ring_[(head_ + size_) % kCapacity] = e;
    ++size_;
}

template <class F>
void PortHistory::ForEachBetween(int64_t fromMs, int64_t toMs, F&& f) const {
    // A linear scan over the whole ring from oldest to newest, with both bounds inclusive; since
    // Add keeps times rising, callers see entries in time order.
    for (int i = 0; i < size_; ++i) {
        const Entry& e = At(i);
        if (e.ms >= fromMs && e.ms <= toMs) f(i, e);
    }
}

std::vector<LoadRun> PortHistory::LoadRuns(int port, TimePoint from, TimePoint to) const {
    std::vector<LoadRun> runs;
    if (port < 0 || port >= kHistoryPorts) return runs;
    int64_t previous = 0;
    bool open = false;
    ForEachBetween(Ms(from), Ms(to), [&](int, const Entry& e) {
        if (!e.loadValid) {
            open = false;
            return;
        }
        // A run ends at an entry without a valid load and at any step larger than kMaxStep, so a
        // missing second splits a chart line instead of joining across it.
        if (!open || e.ms - previous > kMaxStep.count()) runs.emplace_back();
        runs.back().push_back({FromMs(e.ms), e.tx[port], e.rx[port]});
        previous = e.ms;
        open = true;
    });
    return runs;
}

std::vector<MinuteErrors> PortHistory::ErrorMinutes(TimePoint from, TimePoint to) const {
    constexpr int64_t kMinuteMs = 60000;
    // Floors to the start of the minute, also for negative times: 125000 gives 120000 and -1 gives
    // -60000.
    auto minuteOf = [](int64_t ms) { return ms - ((ms % kMinuteMs) + kMinuteMs) % kMinuteMs; };
    std::vector<MinuteErrors> minutes;
    // A delta belongs to the minute in which its second ended.
    ForEachBetween(minuteOf(Ms(from)), Ms(to), [&](int, const Entry& e) {
        if (!e.deltaValid) return;
        const int64_t start = minuteOf(e.ms);
        if (minutes.empty() || Ms(minutes.back().start) != start) {
            minutes.emplace_back();
            minutes.back().start = FromMs(start);
        }
        MinuteErrors& m = minutes.back();
        ++m.seconds;
        for (int p = 0; p < kHistoryPorts; ++p)
            for (int c = 0; c < kHistoryErrorCount; ++c) m.increase[p][c] += e.increase[p][c];
    });
    return minutes;
}

std::vector<RisingPort> PortHistory::RisingErrors(TimePoint now) const {
    PortErrorIncreases sum{};
    const int64_t to = Ms(now);
    const int64_t from =
        to - std::chrono::duration_cast<std::chrono::milliseconds>(kRisingWindow).count();
    // The window is (now - 5 min, now], so the entry exactly five minutes old is excluded. The
    // sums are 64-bit, so five minutes of capped increases cannot overflow them.
    ForEachBetween(from + 1, to, [&](int, const Entry& e) {
        if (!e.deltaValid) return;
        for (int p = 0; p < kHistoryPorts; ++p)
            for (int c = 0; c < kHistoryErrorCount; ++c) sum[p][c] += e.increase[p][c];
    });
    std::vector<RisingPort> rising;
    for (int p = 0; p < kHistoryPorts; ++p) {
        RisingPort r;
        r.port = p;
        for (int c = 0; c < kHistoryErrorCount; ++c)
            if (sum[p][c] > 0) r.counters.emplace_back(c, sum[p][c]);
        if (!r.counters.empty()) rising.push_back(std::move(r));
    }
    return rising;
}

std::vector<LoadRun> ThinRuns(const std::vector<LoadRun>& runs, int step) {
    if (step < 2) return runs;
    std::vector<LoadRun> thin;
    for (const LoadRun& run : runs) {
        LoadRun out;
        for (size_t i = 0; i < run.size(); i += static_cast<size_t>(step)) {
            const size_t end = std::min(run.size(), i + static_cast<size_t>(step));
            // Each piece takes the last sample's time and the peak of each direction. With step 3,
            // a run of 7 samples becomes 3 points, the last one from the seventh sample alone.
            LoadPoint p = run[end - 1];
            for (size_t k = i; k < end; ++k) {
                p.tx = std::max(p.tx, run[k].tx);
                p.rx = std::max(p.rx, run[k].rx);
            }
            out.push_back(p);
        }
        thin.push_back(std::move(out));
    }
    return thin;
}

std::string RisingText(const RisingPort& rising) {
    // Ports are shown counted from 1.
    std::string text = "Port " + std::to_string(rising.port + 1) + ":";
    for (size_t i = 0; i < rising.counters.size(); ++i) {
        text += i == 0 ? " " : ", ";
        text += HistoryErrorName(rising.counters[i].first);
        text += " +" + std::to_string(rising.counters[i].second);
    }
    return text;
}

}  // namespace sw
