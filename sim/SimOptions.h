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

// The full --help text (help2man builds the manual page from it).
inline const char kHelp[] =
    "Usage: switchsim [OPTION]...\n"
    "Simulate the controller of a 5183-ET Managed Switch on a pseudo-terminal.\n"
    "\n"
    "The simulator answers Modbus RTU requests at 115200 baud as the switch's controller does:\n"
    "settings, unit name, static MAC and VLAN tables, MIB counters and totals, the learned MAC\n"
    "table, writes with exception replies, and its loader for software downloads at 57600 baud.\n"
    "It links DIR/comN to its pseudo-terminal, so a program started in DIR with port N talks to\n"
    "it, prints DEVICE, LINK and READY lines, and takes commands on standard input.\n"
    "\n"
    "Options:\n"
    "  --dir DIR              folder of the comN link (default: the current folder)\n"
    "  --port N               port number N of the link comN, 1 to 255 (default 1)\n"
    "  --state FILE           keep the saved registers in FILE across runs\n"
    "  --firmware-out FILE    write each software image the loader receives to FILE\n"
    "  --silent               answer nothing (a switch that is off or disconnected)\n"
    "  --drop P               lose each reply with probability P (0 to 1)\n"
    "  --corrupt P            damage the CRC of each reply with probability P\n"
    "  --burst-gap MS         send each reply in three bursts MS milliseconds apart\n"
    "  --refuse-writes CODE   refuse every register write with exception CODE\n"
    "  --loader-refuse        the loader refuses every block\n"
    "  --loader-silent        the loader never answers\n"
    "  --pace                 send replies at the wire rate of the line's speed\n"
    "  --turnaround MS        wait MS milliseconds before each reply\n"
    "  --errors PORT:RATE     port PORT (1 to 5) receives RATE damaged frames a second while\n"
    "                         it carries traffic (CRC errors, with alignment and symbol errors\n"
    "                         and fragments at a quarter of that); 0 stops them\n"
    "  --seed N               seed of the random faults (default 1)\n"
    "  --help                 display this help and exit\n"
    "  --version              output version information and exit\n"
    "\n"
    "Commands:\n"
    "  silent on|off, drop P, corrupt P, burst-gap MS, refuse-writes CODE|off,\n"
    "  loader-refuse on|off, loader-silent on|off, pace on|off, turnaround MS,\n"
    "  errors PORT RATE\n"
    "                         change a fault or the timing while running\n"
    "  dump                   print holding registers 0 to 300 on one REGS line\n"
    "  set REG VALUE          set a holding register\n"
    "  stats                  requests, replies, bad frames and lost replies so far\n"
    "  mode                   normal or loader\n"
    "  reopen                 close the pseudo-terminal and open a new one\n"
    "  quit                   end the simulator\n"
    "\n"
    "Every command is answered by a line that starts with OK or ERR.\n"
    "\n"
    "Exit status:\n"
    "  0  ended by quit, end of input or a termination signal\n"
    "  1  the pseudo-terminal or the link could not be made\n"
    "  2  a mistake on the command line\n";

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
