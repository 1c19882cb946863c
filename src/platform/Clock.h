// "Now" as the program sees it; tests move it by hand.
#pragma once

#include <chrono>

namespace sw {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
    // A clock that never goes back, for the short intervals of the serial line (microseconds
    // matter there; the date does not).
    virtual std::chrono::steady_clock::time_point Steady() const {
        return std::chrono::steady_clock::now();
    }
};

class SystemClock : public Clock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::now();
    }
};

// Whole clock seconds from a to b, counted as second boundaries passed.
inline long long WholeSecondsBetween(std::chrono::system_clock::time_point a,
                                     std::chrono::system_clock::time_point b) {
    using namespace std::chrono;
    return floor<seconds>(b).time_since_epoch().count() -
           floor<seconds>(a).time_since_epoch().count();
}

}  // namespace sw
