// The simulator's command line and the commands it takes on standard input while running.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimCore.h"

namespace sw::sim {

// How replies go out on the line.
struct OutputTiming {
    int burstGapMs = 0;    // when non-zero, each reply goes out in three bursts this far apart
    bool pace = false;     // at the line's wire rate (10 bits per byte at the port's speed)
    int turnaroundMs = 0;  // wait before a reply starts
};

struct SimOptions {
    std::string dir = ".";
    int port = 1;
    std::string stateFile;
    std::string firmwareOut;
    uint32_t seed = 1;
    Faults faults;
    // Damaged frames a second received on each port (see Traffic::SetErrorRate).
    std::array<long, kPorts> errorRates{};
    OutputTiming timing;
};

inline const char kUsage[] =
    "usage: switchsim [--dir DIR] [--port N] [--state FILE] [--firmware-out FILE] [--silent]\n"
    "                 [--drop P] [--corrupt P] [--burst-gap MS] [--refuse-writes CODE]\n"
    "                 [--loader-refuse] [--loader-silent] [--pace] [--turnaround MS] [--seed N]\n"
    "                 [--errors PORT:RATE]...\n";

// Parses the command line (without the program name). On a mistake returns nothing and sets
// `error`.
std::optional<SimOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

// A port number 1 to 5 and a whole number of damaged frames a second (0 to kMaxErrorRate), as
// "--errors PORT:RATE" and the command "errors PORT RATE" take them: the port's index 0 to 4 and
// the rate, or nothing.
inline constexpr long kMaxErrorRate = 100000;
std::optional<std::pair<int, long>> ParseErrorRate(const std::string& port,
                                                   const std::string& rate);

// Whole numbers and fractions as the command line and the commands accept them.
std::optional<long> ParseInteger(const std::string& text, long low, long high);
std::optional<double> ParseFraction(const std::string& text);

// A fault or timing command ("drop 0.5", "silent on", ...). Changes the settings and returns
// the answer line ("OK ..." or "ERR ..."), or nothing when the line is not such a command.
std::optional<std::string> ApplySettingCommand(const std::string& line, Faults& faults,
                                               OutputTiming& timing);

}  // namespace sw::sim
