// The command line of switchctl: the port, the command and its options, and the help texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sw::ctl {

struct CtlOptions {
    int port = 0;                // 0: the port of settings.ini in the working folder, else 1
    std::string device;          // a device path given directly (overrides the port number)
    double timeoutSeconds = 15;  // longest wait for the switch in one command
    std::string command;         // status, backup, restore, diff, counters, macs, update, exporter
    std::vector<std::string> files;  // the command's file argument
    bool help = false;
    bool version = false;
    bool json = false;                      // status, counters, macs
    bool csv = false;                       // macs
    bool save = false;                      // restore
    bool yes = false;                       // update
    std::string listen = "127.0.0.1:9183";  // exporter
    bool listenGiven = false;
};

// Parses the arguments (without the program name). On a mistake returns nothing and sets
// `error` to one line that names it.
std::optional<CtlOptions> ParseCtlOptions(const std::vector<std::string>& args, std::string& error);

// The help of the whole program, or of one command (empty command: the whole program).
std::string HelpText(const std::string& command);

// The commands, in the order the help lists them.
const std::vector<std::string>& Commands();

}  // namespace sw::ctl
