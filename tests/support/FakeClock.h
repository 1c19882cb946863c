#pragma once

#include <chrono>

#include "platform/Clock.h"

namespace sw::test {

// A clock that only moves when the test moves it. Starts at 2026-01-05 12:00:00 UTC.
class FakeClock : public Clock {
public:
    std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1767614400));
    std::chrono::system_clock::time_point Now() const override { return now; }
    // Moves with `now`: both only move when the test moves them.
    std::chrono::steady_clock::time_point Steady() const override {
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                now.time_since_epoch()));
    }
    void Advance(std::chrono::system_clock::duration d) { now += d; }
};

}  // namespace sw::test
