// The controller's loader: entered by the restart command, woken by the byte 0xC1 (answered with
// a short message whose second byte is the loader's identification code), then takes 69-byte
// program blocks (0, address high, address low, 64, 64 data bytes, checksum), answering "K" for a
// good block and "N" for a bad one. After a few seconds without a wake-up or a block it starts the
// controller again (other traffic, such as polls, does not keep it waiting).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw::sim {

inline constexpr uint8_t kWakeUp = 0xC1;
inline constexpr uint8_t kLoaderId = 0x53;
inline constexpr int kBlockSize = 69;
inline constexpr int kProgramSize = 0xC000;         // program memory 0 .. 0xBFFF
inline constexpr double kLoaderQuietSeconds = 3.0;  // silence that ends the loader

class Loader {
public:
    // Starts a loader session with empty (0xFF) program memory.
    void Enter();
    bool Active() const { return active_; }
    bool Woken() const { return woken_; }

    // Bytes from the line while active; returns the loader's answers.
    // `refuse` answers "N" to every block; `silent` answers nothing at all.
    std::vector<std::string> Receive(const std::string& bytes, bool refuse, bool silent);
    // Time passes. Returns true when the quiet time has run out and the loader has ended.
    bool Advance(double seconds);
    // Silence on the line ends a partly received block.
    void Silence() { buffer_.clear(); }

    // Blocks accepted in the session, and the program memory they wrote.
    int AcceptedBlocks() const { return accepted_; }
    // Blocks received in the session (accepted or not), and how many of them did not come after
    // the block before them in address order (a block sent again, or one out of turn).
    int ReceivedBlocks() const { return received_; }
    int OutOfOrderBlocks() const { return outOfOrder_; }
    const std::vector<uint8_t>& Memory() const { return memory_; }

    // True when a block record is well formed: right layout, aligned address inside program
    // memory, right checksum.
    static bool BlockOk(const std::string& block);

private:
    bool active_ = false;
    bool woken_ = false;
    double quiet_ = 0;
    int accepted_ = 0;
    int received_ = 0;
    int outOfOrder_ = 0;
    int lastAddress_ = -1;
    std::string buffer_;
    std::vector<uint8_t> memory_;
};

}  // namespace sw::sim
