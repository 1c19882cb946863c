#include "TrafficRing.h"

#include <algorithm>

namespace sw {

TrafficRing::TrafficRing(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

void TrafficRing::Push(TrafficRecord record) {
    if (size_ == capacity_) DropOldest(1);
    const size_t slot = (first_ + size_) % capacity_;
    if (slot < slots_.size())
        slots_[slot] = std::move(record);
    else {
        // Grows as a vector does, by doubling, but never past the ring's capacity: a full ring
        // holds exactly that many slots, not the next power of two.
        if (slots_.size() == slots_.capacity())
            slots_.reserve(std::min(capacity_, std::max<size_t>(16, 2 * slots_.capacity())));
        slots_.push_back(std::move(record));
    }
    ++size_;
}

void TrafficRing::DropOldest(size_t count) {
    count = std::min(count, size_);
    for (size_t i = 0; i < count; ++i) {
        // Let go of the bytes now; the slot itself is reused.
        slots_[first_] = TrafficRecord{};
        first_ = (first_ + 1) % capacity_;
    }
    size_ -= count;
    if (size_ == 0) first_ = 0;
}

void TrafficRing::Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    first_ = size_ = 0;
}

const TrafficRecord& TrafficRing::At(size_t i) const { return slots_[(first_ + i) % capacity_]; }

}  // namespace sw
