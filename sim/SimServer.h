// The running simulator: the controller core behind a pseudo-terminal, fault and timing settings
// that can change while it runs, and the commands it reads from standard input.
#pragma once

#include <chrono>
#include <csignal>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "PtyLink.h"
#include "SimCore.h"
#include "SimOptions.h"

namespace sw::sim {

class SimServer {
public:
    SimServer(SimOptions options, std::ostream& out, std::ostream& err);

    // Loads saved settings, makes the terminal and its link and announces them
    // ("DEVICE ...", "LINK ...", "READY"). False (with a message on `err`) when it cannot.
    bool Start();
    // Serves until `stop` becomes non-zero or "quit" is read. `input` is the command stream
    // (-1 for none), `wake` a descriptor that becomes readable when a signal arrives (-1 for none).
    void Run(const volatile std::sig_atomic_t& stop, int input, int wake);
    // Removes the link and closes the terminal.
    void Stop() { pty_.Close(); }

    // One command line; returns the lines to print (the last one "OK ..." or "ERR ...").
    std::vector<std::string> Command(const std::string& line);

    SimCore& Core() { return core_; }

private:
    using Clock = std::chrono::steady_clock;
    // How much later than due reply bytes may be written and still count as written in time:
    // more than a wake-up of this process takes on a machine that is not overloaded.
    static constexpr std::chrono::microseconds kWriteSlip{250};
    struct Piece {
        Clock::time_point due;
        std::string bytes;
    };

    void Schedule(const std::vector<std::string>& replies, Clock::time_point now);
    void Flush(Clock::time_point now);
    // Bytes read from the line at `now`; with pacing they reach the controller (Deliver) when
    // their last byte would have crossed the line.
    void Hear(std::string bytes, Clock::time_point now);
    void Deliver(Clock::time_point now);
    bool Persist(const std::string& text);
    void WriteFirmware(const std::vector<uint8_t>& memory);
    void Print(const std::string& line);

    SimOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    SimCore core_;
    PtyLink pty_;
    std::deque<Piece> queue_;         // reply bytes, each piece due when it has come off the wire
    std::deque<Piece> incoming_;      // request bytes on their way in (paced)
    Clock::time_point lineFree_{};    // when the last scheduled byte has gone out
    Clock::time_point inLineFree_{};  // when the last byte read has crossed the line in
    Clock::time_point lastOut_ = Clock::time_point::min();  // reply bytes last written in time
    // Reply bytes last written late (see Flush), and by how much.
    Clock::time_point lateOut_ = Clock::time_point::min();
    Clock::duration lateBy_{};
    Clock::time_point lastIn_ = Clock::time_point::min();   // request bytes last read
    bool repliedSinceIn_ = false;  // a reply was scheduled since bytes were last read
    bool deaf_ = false;  // the request being read began too soon after a reply (strict line)
    bool quit_ = false;
    bool wasLoader_ = false;
};

}  // namespace sw::sim
