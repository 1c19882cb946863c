// The last messages of the line, oldest first, in a ring of fixed capacity: when it is full, a
// new message takes the place of the oldest. Memory stays bounded however long the program runs.
//
// A message is kept compactly: a small fixed record with the bytes in one shared buffer (itself
// a ring, as large as the kept messages' bytes need). Its text is worked out again when it is
// asked for, which only the rows on show and the copies the user makes do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TrafficRecord.h"

namespace sw {

inline constexpr size_t kTrafficCapacity = 10000;

class TrafficRing {
public:
    explicit TrafficRing(size_t capacity = kTrafficCapacity);

    // Adds a record, dropping the oldest one when the ring is full.
    void Push(const TrafficRecord& record);
    // Drops the `count` oldest records (all when there are fewer).
    void DropOldest(size_t count);
    void Clear();

    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // Slots held in memory: at most the capacity.
    size_t SlotsHeld() const { return slots_.capacity(); }
    // Bytes of the buffer that holds the messages' bytes.
    size_t BytesHeld() const { return bytes_.capacity(); }

    // Record `i`, 0 being the oldest kept, as it was pushed.
    TrafficRecord At(size_t i) const;
    // Its message alone (no summary worked out), and whether it tells of a fault.
    LinkMessage Message(size_t i) const;
    bool Error(size_t i) const { return Slot(i).error; }

private:
    struct Entry {
        std::chrono::system_clock::rep time;
        uint32_t start;   // first byte in bytes_
        uint32_t kept;    // bytes kept
        uint32_t length;  // bytes on the line
        int32_t step;
        int32_t block;
        int32_t blocks;
        LinkVerdict verdict;
        bool outgoing;
        bool error;
    };
    const Entry& Slot(size_t i) const { return slots_[(first_ + i) % capacity_]; }
    // Makes room for `n` more bytes in the buffer, keeping the bytes held in their order.
    void Reserve(size_t n);

    size_t capacity_;
    std::vector<Entry> slots_;  // grows up to the capacity, then is reused
    size_t first_ = 0;          // slot of the oldest record
    size_t size_ = 0;
    std::vector<char> bytes_;  // the records' bytes, oldest first from bytesFirst_, wrapping
    size_t bytesFirst_ = 0;
    size_t bytesUsed_ = 0;
};

}  // namespace sw
