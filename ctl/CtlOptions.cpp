/*
 * Parses switchctl's command line into CtlOptions and builds the help texts from one table of
 * commands. The table kCommands gives each command's name, usage, summary and details. FindCommand
 * looks names up in it, Commands lists them in table order, and HelpText assembles either one
 * command's page or the whole program's. ParseCtlOptions first walks the arguments once, taking
 * options anywhere and the first plain word as the command. It then checks that the options and
 * the file count fit that command, with ParsePort and ParseSeconds vetting option values before
 * they are stored.
 */
#include "CtlOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sw::ctl {

namespace {

// Port options, appended at the end of both the whole-program help and every command's help, so a
// change here shows in each.
const char kCommon[] =
    "Port options:\n"
    "  --port N               serial port N, 1 to 99: the device or link comN in the working\n"
    "                         folder when there is one, otherwise /dev/ttyS<N-1> (default: the\n"
    "                         port of settings.ini in the working folder, else 1)\n"
    "  --device PATH          the serial device PATH\n"
    "  --timeout SECONDS      longest wait for the switch (default 15)\n";

// One row of the help. usage follows "switchctl [PORT OPTION]... ", summary is one line without a
// full stop (HelpText adds it), and details is preformatted text whose lines end in newlines.
struct CommandHelp {
    const char* name;
    const char* usage;
    const char* summary;
    const char* details;
};

// The order of these rows is the order of the help's command list and of Commands(). A command is
// only accepted by ParseCtlOptions if it has a row here, since an unknown first word is refused.
const CommandHelp kCommands[] = {
    {"status", "status [--json]",
     "identity, running state, checksum flags, unit name and every port's link, load and "
     "settings",
     "Polls the switch and prints what the Overview shows, and each port's settings in words.\n"
     "The loads are those of the last second, measured after the switch has been polled ten\n"
     "times (about three seconds in all).\n"
     "  --json                 one JSON object instead of text\n"},
    {"backup", "backup FILE.csv", "save the switch's settings to a settings file",
     "Polls the switch once and writes its settings to FILE.csv, byte for byte the file that\n"
     "File > Save Switch Settings of the desktop program writes. An existing file is replaced\n"
     "only once the new one is complete.\n"},
    {"restore", "restore FILE.csv [--save]", "send (or save) a settings file to the switch",
     "Checks FILE.csv as Open and Send does, then sends its four parts (settings, unit name,\n"
     "static MAC table, VLAN table) and waits for the switch to accept each; the unit name is\n"
     "always saved. A faulty file sends nothing.\n"
     "  --save                 make the switch keep the settings over power-off\n"},
    {"diff", "diff FILE.csv", "what restoring the file would change on the switch, in words",
     "Checks FILE.csv as restore does, polls the switch once and lists every setting that\n"
     "restoring the file would change, in words, grouped General, Port 1-5, VLAN 1-16,\n"
     "Static MAC 1-8 and Unit name, one per line as \"setting: on the switch -> in the file\"\n"
     "(the desktop program's Tools > Compare Settings File with Switch lists the same).\n"
     "Nothing is written to the switch. Exit status 1 when anything differs, 0 when nothing\n"
     "does.\n"},
    {"counters", "counters [--json]", "the MIB counters and dropped packets of every port",
     "Polls the switch once: the counts are what the switch has counted since it was last\n"
     "read (by any program).\n"
     "  --json                 one JSON object instead of a table\n"},
    {"macs", "macs [--json|--csv]",
     "the learned (dynamic) MAC address table, with the port of each address",
     "  --json                 one JSON object instead of a table\n"
     "  --csv                  comma-separated lines: port,fid,address\n"},
    {"update", "update FILE.hex --yes", "replace the switch controller's software",
     "Loads the Intel HEX file (its name must start with 5183), restarts the controller into\n"
     "its loader and downloads the image, with a progress bar on a terminal and plain lines\n"
     "otherwise. Settings that were sent but not saved are lost.\n"
     "  --yes                  required: confirms the download\n"},
    {"exporter", "exporter [--listen ADDRESS:PORT]",
     "poll continuously and serve the figures to Prometheus",
     "Serves /metrics in the Prometheus text format and a short page at /. It never writes\n"
     "to the switch.\n"
     "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:9183)\n"},
};

// Exact, case-sensitive match by linear search; nullptr for any name not in the table, including
// the empty string.
const CommandHelp* FindCommand(const std::string& name) {
    for (const auto& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Accepts what strtod reads completely as a finite number above 0 and at most 3600. For example
// "0.5" and "1e3" pass, "15s" fails because the parse stops before the s, and "0" and "inf" fail
// the range. Text over 16 characters is refused before parsing, and out is left unchanged on
// failure.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty() || text.size() > 16) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0 || v > 3600)
        return false;
    out = v;
    return true;
}

// One or two decimal digits only, so no sign or space gets through and atoi cannot overflow. "0"
// or "00" reads as 0 and is refused, which keeps 0 free to mean that no --port was given.
bool ParsePort(const std::string& text, int& out) {
    if (text.empty() || text.size() > 2) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int v = std::atoi(text.c_str());
    if (v < 1 || v > 99) return false;
    out = v;
    return true;
}

}  // namespace

// Built once, on the first call, from kCommands and returned by reference from then on.
const std::vector<std::string>& Commands() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& c : kCommands) n.emplace_back(c.name);
        return n;
    }();
    return names;
}

// A command in the table gets its own page; any other text, empty or unknown, gets the whole
// program's help.
std::string HelpText(const std::string& command) {
    if (const CommandHelp* c = FindCommand(command)) {
        return std::string("Usage: switchctl [PORT OPTION]... ") + c->usage + "\n" + "Command " +
               c->name + ": " + c->summary + ".\n\n" + c->details + "\n" + kCommon;
    }
    std::string text =
        "Usage: switchctl [PORT OPTION]... COMMAND [ARGUMENT]...\n"
        "Look after a 5183-ET Managed Switch from the command line: its state, settings files,\n"
        "counters, learned addresses and software, and a Prometheus exporter.\n"
        "\n"
        "switchctl talks to the switch's controller over its RS-232 management port with the\n"
        "same link as the desktop program switchconfig. Errors are one line on standard error.\n"
        "\n"
        "Commands:\n";
    // Each command takes two lines: its usage indented two spaces, then its summary indented 25
    // spaces, the column where kCommon's option descriptions start.
    for (const auto& c : kCommands) {
        std::string usage = std::string("  ") + c.usage;
        text += usage + "\n                         " + c.summary + "\n";
    }
    text +=
        "\n"
        "Run switchctl COMMAND --help for a command's details.\n"
        "\n";
    text += kCommon;
    text +=
        "  -h, --help             display this help (or a command's) and exit\n"
        "      --version          output version information and exit\n"
        "\n"
        "Exit status:\n"
        "  0  success\n"
        "  1  diff: the switch's settings differ from the file\n"
        "  2  a mistake on the command line\n"
        "  3  the serial port cannot be opened\n"
        "  4  the switch did not answer\n"
        "  5  the switch refused a write (restore)\n"
        "  6  an input file is missing or faulty (restore, diff, update)\n"
        "  7  the output file cannot be written (backup)\n"
        "  8  the software download did not complete (update)\n"
        "  9  the exporter cannot listen on its address\n"
        "\n"
        "Examples:\n"
        "  switchctl --device /dev/ttyUSB0 status\n"
        "  switchctl --port 2 backup before-change.csv\n"
        "  switchctl diff before-change.csv\n"
        "  switchctl restore before-change.csv --save\n"
        "  switchctl update 5183v105.hex --yes\n"
        "  switchctl --device /dev/ttyUSB0 exporter --listen 127.0.0.1:9183\n";
    return text;
}

// Options and the command may come in any order, and a repeated option keeps its last value. The
// first problem found ends the parse, so error always names just one.
std::optional<CtlOptions> ParseCtlOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    CtlOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and advances i past it, so the loop does not read it
        // again. At the end of the list it writes an error naming the option and what it needed.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // Sets a flag rather than returning, so later arguments are still read; an unknown option
        // or command after --help still fails the parse.
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--port") {
            const std::string* v = value("a port number");
            if (!v) return std::nullopt;
            if (!ParsePort(*v, o.port)) {
                error = "--port: \"" + *v + "\" is not a port number 1 to 99";
                return std::nullopt;
            }
        } else if (a == "--device") {
            const std::string* v = value("a device path");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--device needs a device path";
                return std::nullopt;
            }
            o.device = *v;
        } else if (a == "--timeout") {
            const std::string* v = value("seconds");
            if (!v) return std::nullopt;
            if (!ParseSeconds(*v, o.timeoutSeconds)) {
                error =
                    "--timeout: \"" + *v + "\" is not a number of seconds above 0, at most 3600";
                return std::nullopt;
            }
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--csv") {
            o.csv = true;
        } else if (a == "--save") {
            o.save = true;
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--listen") {
            const std::string* v = value("ADDRESS:PORT");
            if (!v) return std::nullopt;
            // Stored as text without being checked here. listenGiven records that the option was
            // given, since listen already holds a default and the refusal of --listen below needs
            // to know.
            o.listen = *v;
            o.listenGiven = true;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.command.empty()) {
            if (!FindCommand(a)) {
                error = "unknown command \"" + a + "\" (switchctl --help lists them)";
                return std::nullopt;
            }
            o.command = a;
        } else {
            o.files.push_back(a);
        }
    }
    // Help or version ends the checks, so "switchctl --help" needs no command and option
    // combinations are not judged.
    if (o.help || o.version) return o;
    if (o.command.empty()) {
        error = "no command given (switchctl --help lists them)";
        return std::nullopt;
    }
    const std::string& c = o.command;
    // Sets error only when the option was given to a command it does not apply to, and returns
    // whether it was. The || chain below stops at the first refusal, so a later one cannot
    // overwrite the error.
    auto refuse = [&](bool given, const char* option) {
        if (given) error = std::string(option) + " does not apply to " + c;
        return given;
    };
    if (refuse(o.json && c != "status" && c != "counters" && c != "macs", "--json") ||
        refuse(o.csv && c != "macs", "--csv") || refuse(o.save && c != "restore", "--save") ||
        refuse(o.yes && c != "update", "--yes") ||
        refuse(o.listenGiven && c != "exporter", "--listen"))
        return std::nullopt;
    // Reached only for macs, since --json and --csv were each refused for every other command
    // above.
    if (o.json && o.csv) {
        error = "--json and --csv exclude each other";
        return std::nullopt;
    }
    // backup, restore, diff and update take exactly one file and every other command none. For
    // example, "backup a.csv b.csv" fails with "backup takes one file".
    const bool needsFile = c == "backup" || c == "restore" || c == "diff" || c == "update";
    if (needsFile && o.files.size() != 1) {
        error = c + (o.files.empty() ? " needs a file" : " takes one file");
        return std::nullopt;
    }
    if (!needsFile && !o.files.empty()) {
        error = c + " takes no argument \"" + o.files.front() + "\"";
        return std::nullopt;
    }
    // port stays 0 unless --port was given, because ParsePort never yields 0, so this catches both
    // options given together.
    if (!o.device.empty() && o.port != 0) {
        error = "--port and --device exclude each other";
        return std::nullopt;
    }
    return o;
}

}  // namespace sw::ctl
