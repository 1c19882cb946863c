// The last messages of the line, oldest first, in a ring of fixed capacity: when it is full, a
// new message takes the place of the oldest. Memory stays bounded however long the program runs.
#pragma once

#include <cstddef>
#include <vector>

#include "TrafficRecord.h"

namespace sw {

inline constexpr size_t kTrafficCapacity = 10000;

class TrafficRing {
public:
    explicit TrafficRing(size_t capacity = kTrafficCapacity);

    // Adds a record, dropping the oldest one when the ring is full.
    void Push(TrafficRecord record);
    // Drops the `count` oldest records (all when there are fewer).
    void DropOldest(size_t count);
    void Clear();

    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // Slots held in memory: at most the capacity.
    size_t SlotsHeld() const { return slots_.capacity(); }
    // Record `i`, 0 being the oldest kept.
    const TrafficRecord& At(size_t i) const;

private:
    size_t capacity_;
    std::vector<TrafficRecord> slots_;  // grows up to the capacity, then is reused
    size_t first_ = 0;                  // slot of the oldest record
    size_t size_ = 0;
};

}  // namespace sw
