// The health of the serial link, counted from the messages the link reports (feed Observe from
// frmComms' observer). Plain C++, no Qt: the status line, the traffic window and the command-line
// tool read the same counts.
//
//   replies     well-formed answers the link took (poll and write replies, loader answers),
//               and whole answers to a request the link had since left (superseded)
//   exceptions  the switch refused a request (Modbus exception replies)
//   timeouts    requests that got nothing back within a second
//   crcErrors   messages whose CRC did not match (noise, wrong line speed, a second talker)
//   otherErrors messages too short, too long or not the answer the link waited for
//   lastCycle   how long the last complete poll cycle (settings to totals) took
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "link/LinkMessage.h"

namespace sw {

struct LinkHealthCounts {
    int64_t requests = 0;
    int64_t replies = 0;
    int64_t exceptions = 0;
    int64_t timeouts = 0;
    int64_t crcErrors = 0;
    int64_t otherErrors = 0;
    std::optional<std::chrono::milliseconds> lastCycle;

    int64_t Errors() const { return exceptions + timeouts + crcErrors + otherErrors; }
};

class LinkHealth {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    void Observe(const LinkMessage& m);
    // Starts counting afresh (the port was opened, or the user asked for it).
    void Reset();

    const LinkHealthCounts& Counts() const { return counts_; }
    // Whether an error was counted in the minute before `now`.
    bool ErrorsWithinMinute(TimePoint now) const;

    static constexpr std::chrono::seconds kRecentErrors{60};

private:
    LinkHealthCounts counts_;
    std::optional<TimePoint> lastError_;
    std::optional<TimePoint> cycleStart_;  // the settings read of the cycle under way went out
};

}  // namespace sw
