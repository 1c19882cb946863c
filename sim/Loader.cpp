/*
 * Runs one loader session as a state machine. `Enter` resets the counters and erases program
 * memory. `Receive` appends line bytes to `buffer_` and parses wake-up bytes and block records out
 * of it. `Advance` adds up quiet time and ends the session. Blocks are recognised only after a
 * wake-up, and only a wake-up or a block resets the quiet time.
 */
#include "Loader.h"

namespace sw::sim {

void Loader::Enter() {
    active_ = true;
    woken_ = false;
    quiet_ = 0;
    accepted_ = 0;
    received_ = 0;
    outOfOrder_ = 0;
    lastAddress_ = -1;
    buffer_.clear();
    // 0xFF is the erased value, so addresses no accepted block wrote read back as 0xFF.
    memory_.assign(kProgramSize, 0xFF);
}

bool Loader::BlockOk(const std::string& block) {
    if (block.size() != static_cast<size_t>(kBlockSize)) return false;
    auto b = [&](int i) { return static_cast<uint8_t>(block[i]); };
    // Byte 0 must be zero and byte 3 must be the data length 64.
    if (b(0) != 0 || b(3) != 64) return false;
    const int address = b(1) << 8 | b(2);
    // Example: address 0x0040 passes, 0x0041 is unaligned and 0xC000 is past memory; this keeps
    // address + 63 inside `memory_`.
    if (address % 64 != 0 || address >= kProgramSize) return false;
    unsigned sum = 0;
    for (int i = 0; i < kBlockSize; ++i) sum += b(i);
    return sum % 256 == 0;  // byte 68 makes the whole record sum to 0 mod 256
}

std::vector<std::string> Loader::Receive(const std::string& bytes, bool refuse, bool silent) {
    std::vector<std::string> answers;
    if (!active_ || bytes.empty()) return answers;
    buffer_ += bytes;
    auto answer = [&](std::string a) {
        if (!silent) answers.push_back(std::move(a));
    };
    while (!buffer_.empty()) {
        const uint8_t first = static_cast<uint8_t>(buffer_[0]);
        // Needing a buffer of exactly one byte means the wake-up counts only when it arrives in
        // its own `Receive` call with nothing left pending.
        if (first == kWakeUp && buffer_.size() == 1) {
            // The wake-up byte comes alone; 0xC1 inside other traffic is not one.
            buffer_.clear();
            woken_ = true;
            quiet_ = 0;
            answer(std::string{static_cast<char>(kWakeUp), static_cast<char>(kLoaderId)});
        } else if (first == 0 && woken_) {
            // A partial block waits for more bytes; `Silence` discards it.
            if (buffer_.size() < static_cast<size_t>(kBlockSize)) break;
            const std::string block = buffer_.substr(0, kBlockSize);
            buffer_.erase(0, kBlockSize);
            quiet_ = 0;
            const int address =
                static_cast<uint8_t>(block[1]) << 8 | static_cast<uint8_t>(block[2]);
            ++received_;
            // Counted before validation, so refused and bad blocks still count; the first block at
            // address 0 is in order because `lastAddress_` starts at -1.
            if (address <= lastAddress_) ++outOfOrder_;
            lastAddress_ = address;
            // `BlockOk` runs before the copy, which is what keeps address + i inside `memory_`.
            if (!refuse && BlockOk(block)) {
                for (int i = 0; i < 64; ++i)
                    memory_[address + i] = static_cast<uint8_t>(block[4 + i]);
                ++accepted_;
                answer("K");
            } else {
                answer("N");
            }
        } else {
            // This also drops a zero byte that arrives before the wake-up.
            buffer_.erase(0, 1);  // not the start of anything the loader knows
        }
    }
    return answers;
}

bool Loader::Advance(double seconds) {
    if (!active_) return false;
    quiet_ += seconds;
    // `quiet_` adds up across calls until it reaches three seconds.
    if (quiet_ < kLoaderQuietSeconds) return false;
    active_ = false;
    buffer_.clear();
    return true;
}

}  // namespace sw::sim
