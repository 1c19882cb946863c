// The simulator's command line and the commands it takes on standard input while running.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimCore.h"

namespace sw::sim {

// The line's timing: how replies go out, and how requests are heard.
struct OutputTiming {
    int burstGapMs = 0;    // when non-zero, each reply goes out in three bursts this far apart
    bool pace = false;     // both directions at the line's wire rate (10 bits per byte at the
                           // port's speed): a request counts as arrived when its last byte would
                           // have, a reply's bytes show up as they would come off the wire (the
                           // loader always takes its blocks at the wire rate)
    int turnaroundMs = 0;  // wait before a reply starts
    bool strict = false;   // a request that begins sooner than the inter-frame silence after the
                           // end of a reply is not heard (the receiver is still being reset)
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
    "                 [--loader-refuse] [--loader-silent] [--loader-trail HEX] [--pace]\n"
    "                 [--turnaround MS] [--strict] [--errors PORT:RATE]... [--seed N]\n";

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
    "  --loader-trail HEX     the loader sends these bytes (1 to 8, such as 0D0A) after each\n"
    "                         of its answers\n"
    "  --pace                 pace the line at the wire rate of its speed, both ways: a request\n"
    "                         counts as arrived when its last byte would have, replies go out\n"
    "                         as fast as the line carries them (the loader takes its blocks at\n"
    "                         the wire rate even without it)\n"
    "  --turnaround MS        wait MS milliseconds before each reply\n"
    "  --strict               ignore a request that begins less than 1.75 ms (the inter-frame\n"
    "                         silence) after the end of a reply, as a controller that resets\n"
    "                         its receiver after sending does; prints EARLY for each (reply\n"
    "                         bytes it wrote late itself do not count: prints CROSSED then)\n"
    "  --errors PORT:RATE     port PORT (1 to 5) receives RATE damaged frames a second while\n"
    "                         it carries traffic (CRC errors, with alignment and symbol errors\n"
    "                         and fragments at a quarter of that); 0 stops them\n"
    "  --seed N               seed of the random faults (default 1)\n"
    "  --help                 display this help and exit\n"
    "  --version              output version information and exit\n"
    "\n"
    "Commands:\n"
    "  silent on|off, drop P, corrupt P, burst-gap MS, refuse-writes CODE|off,\n"
    "  loader-refuse on|off, loader-silent on|off, loader-trail HEX|off, pace on|off,\n"
    "  turnaround MS, strict on|off, errors PORT RATE\n"
    "                         change a fault or the timing while running\n"
    "  dump                   print holding registers 0 to 300 on one REGS line\n"
    "  set REG VALUE          set a holding register\n"
    "  stats                  requests, replies, bad frames, lost replies and requests\n"
    "                         ignored as too early so far\n"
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
// Bytes written as hexadecimal pairs ("0D0A"), 1 to kMaxLoaderTrail of them.
std::optional<std::string> ParseHexBytes(const std::string& text);

// A fault or timing command ("drop 0.5", "silent on", ...). Changes the settings and returns
// the answer line ("OK ..." or "ERR ..."), or nothing when the line is not such a command.
std::optional<std::string> ApplySettingCommand(const std::string& line, Faults& faults,
                                               OutputTiming& timing);

}  // namespace sw::sim
