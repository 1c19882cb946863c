/*
 * Keeps the last `capacity` messages in compact form. Each message has a fixed-size Entry in
 * slots_, with its bytes in one shared circular byte buffer. Push drops the oldest message when
 * the ring is full, makes room with Reserve, then copies the bytes (wrapping at the buffer's end)
 * and records their start and kept count. Message and At rebuild a LinkMessage from an entry and
 * its bytes. Both the slots and the byte buffer grow only as needed, and Clear releases them.
 */
#include "TrafficRing.h"

#include <algorithm>
#include <limits>

#include "MessageSummary.h"

namespace sw {

namespace {
// A length too large for 32 bits is stored as the largest 32-bit value.
uint32_t Clamped(size_t n) {
    return static_cast<uint32_t>(std::min<size_t>(n, std::numeric_limits<uint32_t>::max()));
}
}  // namespace

// A capacity of at least 1 keeps every `% capacity_` well defined.
TrafficRing::TrafficRing(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

void TrafficRing::Reserve(size_t n) {
    if (bytesUsed_ + n <= bytes_.size()) return;
    // Grows by half again (at least to what is needed), the held bytes moved to the front.
    std::vector<char> grown(
        std::max({bytesUsed_ + n, bytes_.size() + bytes_.size() / 2, size_t{4096}}));
    // The held bytes may wrap. This copies the part from bytesFirst_ to the end first, then the
    // part at the front of the buffer.
    const size_t tail = std::min(bytesUsed_, bytes_.size() - bytesFirst_);
    std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(bytesFirst_), tail, grown.begin());
    std::copy_n(bytes_.begin(), bytesUsed_ - tail, grown.begin() + static_cast<ptrdiff_t>(tail));
    const size_t old = bytes_.size();
    for (size_t i = 0; old > 0 && i < size_; ++i) {
        Entry& e = slots_[(first_ + i) % capacity_];
        // Each start is rebased to the unrolled layout. With a buffer of size 10 and bytesFirst_
        // 7, a start of 8 becomes 1 and a wrapped start of 2 becomes 5.
        e.start = static_cast<uint32_t>((e.start + old - bytesFirst_) % old);
    }
    bytes_ = std::move(grown);
    bytesFirst_ = 0;
}

void TrafficRing::Push(const TrafficRecord& record) {
    if (size_ == capacity_) DropOldest(1);
    const LinkMessage& m = record.message;
    const size_t n = m.bytes.size();
    Reserve(n);
    // The bytes go just after the last held byte, modulo the buffer size. The buffer is empty only
    // when nothing has been reserved yet, and then n is 0.
    const size_t start = bytes_.empty() ? 0 : (bytesFirst_ + bytesUsed_) % bytes_.size();
    const size_t before = std::min(n, bytes_.size() - start);  // up to the buffer's end
    std::copy_n(m.bytes.begin(), before, bytes_.begin() + static_cast<ptrdiff_t>(start));
    // Whatever did not fit before the buffer's end goes to its front.
    std::copy_n(m.bytes.begin() + static_cast<ptrdiff_t>(before), n - before, bytes_.begin());
    bytesUsed_ += n;

    const Entry e{m.time.time_since_epoch().count(),
                  static_cast<uint32_t>(start),
                  static_cast<uint32_t>(n),
                  Clamped(m.length),
                  m.step,
                  m.block,
                  m.blocks,
                  m.verdict,
                  m.outgoing,
                  record.error};
    const size_t slot = (first_ + size_) % capacity_;
    // Once the ring has wrapped, or after it has emptied, slots are reused; otherwise a new one is
    // appended.
    if (slot < slots_.size())
        slots_[slot] = e;
    else {
        // Grows as a vector does, by doubling, but never past the ring's capacity: a full ring
        // holds exactly that many slots, not the next power of two.
        if (slots_.size() == slots_.capacity())
            slots_.reserve(std::min(capacity_, std::max<size_t>(16, 2 * slots_.capacity())));
        slots_.push_back(e);
    }
    ++size_;
}

void TrafficRing::DropOldest(size_t count) {
    count = std::min(count, size_);
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = slots_[first_];
        // The freed bytes are the oldest ones, so the byte buffer's start simply moves past them.
        bytesUsed_ -= e.kept;
        if (!bytes_.empty()) bytesFirst_ = (bytesFirst_ + e.kept) % bytes_.size();
        first_ = (first_ + 1) % capacity_;
    }
    size_ -= count;
    // Once the ring is empty, all positions go back to 0, so the next message starts at the front
    // of the buffer.
    if (size_ == 0) first_ = bytesFirst_ = bytesUsed_ = 0;
}

void TrafficRing::Clear() {
    slots_.clear();
    // Clearing also releases the memory, not just the contents.
    slots_.shrink_to_fit();
    bytes_.clear();
    bytes_.shrink_to_fit();
    first_ = size_ = bytesFirst_ = bytesUsed_ = 0;
}

LinkMessage TrafficRing::Message(size_t i) const {
    const Entry& e = Slot(i);
    LinkMessage m;
    // The time is kept as a system_clock tick count and turned back into a time_point here.
    m.time = std::chrono::system_clock::time_point(std::chrono::system_clock::duration(e.time));
    m.outgoing = e.outgoing;
    m.bytes.resize(e.kept);
    // The bytes are copied back in two pieces when they wrap past the buffer's end.
    const size_t before = std::min<size_t>(e.kept, bytes_.size() - e.start);
    std::copy_n(bytes_.begin() + e.start, before, m.bytes.begin());
    std::copy_n(bytes_.begin(), e.kept - before, m.bytes.begin() + static_cast<ptrdiff_t>(before));
    m.length = e.length;
    m.verdict = e.verdict;
    m.step = e.step;
    m.block = e.block;
    m.blocks = e.blocks;
    return m;
}

TrafficRecord TrafficRing::At(size_t i) const {
    TrafficRecord r;
    r.message = Message(i);
    // The summary is not among what Push keeps, so it is worked out again on every call.
    r.summary = Summary(r.message);
    r.error = Error(i);
    return r;
}

}  // namespace sw
