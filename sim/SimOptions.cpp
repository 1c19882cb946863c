/*
 * Parses the simulator's command-line options and the fault and timing commands typed while it
 * runs. ParseOptions walks the arguments once, taking a value after each option that needs one,
 * and fills a SimOptions. ApplySettingCommand applies the same fault and timing settings from one
 * line and answers with OK or ERR text. The small parsers serve both of these and the server's own
 * commands; each returns nothing on malformed or out-of-range text rather than clamping it.
 */
#include "SimOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sw::sim {

std::optional<long> ParseInteger(const std::string& text, long low, long high) {
    // Text longer than 20 characters is refused before strtol runs.
    if (text.empty() || text.size() > 20) return std::nullopt;
    // errno is cleared because strtol only sets it, to ERANGE, on overflow.
    errno = 0;
    char* end = nullptr;
    // Only a leading 0x or 0X selects base 16, so "0x1F" gives 31. A bare "0x" is parsed in base
    // 10, stops at the x and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long v = std::strtol(text.c_str(), &end, hex ? 16 : 10);  // decimal, or 0x... hexadecimal
    // The whole text must be consumed, so "12a" is refused; the range is inclusive at both ends.
    if (errno != 0 || end != text.c_str() + text.size() || v < low || v > high) return std::nullopt;
    // strtol would accept a sign or a leading space, and these are refused; negative values
    // therefore never parse, even when low allows them.
    if (text[0] == '-' || text[0] == '+' || text[0] == ' ') return std::nullopt;
    return v;
}

std::optional<double> ParseFraction(const std::string& text) {
    // A leading space is refused here because strtod would skip it.
    if (text.empty() || text.size() > 32 || text[0] == ' ') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // isfinite turns away inf and nan, which strtod accepts; 0 and 1 themselves are valid.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > 1)
        return std::nullopt;
    return v;
}

std::optional<std::pair<int, long>> ParseErrorRate(const std::string& port,
                                                   const std::string& rate) {
    // The port is numbered from 1 on input and returned as index 0 to kPorts - 1, so "3" and "500"
    // give {2, 500}.
    auto p = ParseInteger(port, 1, kPorts);
    auto r = ParseInteger(rate, 0, kMaxErrorRate);
    if (!p || !r) return std::nullopt;
    return std::make_pair(static_cast<int>(*p) - 1, *r);
}

std::optional<std::string> ParseHexBytes(const std::string& text) {
    // Two digits per byte, so the text has an even length of at most 2 * kMaxLoaderTrail
    // characters.
    if (text.empty() || text.size() % 2 != 0 || text.size() > 2 * kMaxLoaderTrail)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (char c : text.substr(i, 2)) {
            // Digits are accepted in either case; any other character rejects the whole text.
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) return std::nullopt;
            // "0D" gives 0 * 16 + 13 = 13.
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

namespace {

// Upper bound for the millisecond settings, burst gap and turnaround.
constexpr long kMaxMs = 60000;

// Only the exact lower-case words on and off are accepted.
std::optional<bool> OnOff(const std::string& s) {
    if (s == "on") return true;
    if (s == "off") return false;
    return std::nullopt;
}

}  // namespace

std::optional<SimOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and moves i past it; at the end of the
        // list it sets the error instead.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        // Records a value that failed to parse and yields nothing, so each branch can return it
        // directly.
        auto bad = [&](const std::string& v, const char* what) {
            error = a + ": \"" + v + "\" is not " + what;
            return std::nullopt;
        };
        // Flags take no value; repeating one has no further effect.
        if (a == "--silent") {
            o.faults.silent = true;
        } else if (a == "--loader-refuse") {
            o.faults.loaderRefuse = true;
        } else if (a == "--loader-silent") {
            o.faults.loaderSilent = true;
        } else if (a == "--pace") {
            o.timing.pace = true;
        } else if (a == "--strict") {
            o.timing.strict = true;
        } else if (a == "--loader-trail") {
            auto v = value("bytes in hexadecimal");
            if (!v) return std::nullopt;
            auto bytes = ParseHexBytes(*v);
            if (!bytes) return bad(*v, "1 to 8 bytes in hexadecimal (such as 0D0A)");
            o.faults.loaderTrail = *bytes;
        } else if (a == "--dir" || a == "--state" || a == "--firmware-out") {
            auto v = value("a path");
            if (!v) return std::nullopt;
            // An empty string counts as a given but unusable path.
            if (v->empty()) return bad(*v, "a path");
            (a == "--dir" ? o.dir : a == "--state" ? o.stateFile : o.firmwareOut) = *v;
        } else if (a == "--port") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            auto n = ParseInteger(*v, 1, 255);
            if (!n) return bad(*v, "a port number 1 to 255");
            o.port = static_cast<int>(*n);
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            // The seed takes the full unsigned 32-bit range, as decimal or 0x hexadecimal.
            auto n = ParseInteger(*v, 0, 0xFFFFFFFFL);
            if (!n) return bad(*v, "a whole number 0 to 4294967295");
            o.seed = static_cast<uint32_t>(*n);
        } else if (a == "--drop" || a == "--corrupt") {
            auto v = value("a fraction");
            if (!v) return std::nullopt;
            auto f = ParseFraction(*v);
            if (!f) return bad(*v, "a fraction 0 to 1");
            (a == "--drop" ? o.faults.drop : o.faults.corrupt) = *f;
        } else if (a == "--burst-gap" || a == "--turnaround") {
            auto v = value("milliseconds");
            if (!v) return std::nullopt;
            auto n = ParseInteger(*v, 0, kMaxMs);
            if (!n) return bad(*v, "milliseconds 0 to 60000");
            (a == "--burst-gap" ? o.timing.burstGapMs : o.timing.turnaroundMs) =
                static_cast<int>(*n);
        } else if (a == "--refuse-writes") {
            auto v = value("an exception code");
            if (!v) return std::nullopt;
            auto n = ParseInteger(*v, 1, 255);
            if (!n) return bad(*v, "an exception code 1 to 255");
            o.faults.refuseWrites = static_cast<int>(*n);
        } else if (a == "--errors") {
            auto v = value("PORT:RATE");
            if (!v) return std::nullopt;
            // Without a colon there is no port and rate to split, so the value is refused.
            const size_t colon = v->find(':');
            auto rate = colon == std::string::npos
                            ? std::nullopt
                            : ParseErrorRate(v->substr(0, colon), v->substr(colon + 1));
            if (!rate) return bad(*v, "a port 1 to 5 and a rate 0 to 100000 (PORT:RATE)");
            // Each --errors sets one port; repeating it for the same port keeps the last rate, as
            // other repeated options keep their last value.
            o.errorRates[rate->first] = rate->second;
        } else {
            // The first unknown option ends parsing, and later arguments are not looked at.
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

std::optional<std::string> ApplySettingCommand(const std::string& line, Faults& faults,
                                               OutputTiming& timing) {
    std::istringstream in(line);
    std::string cmd, arg, extra;
    in >> cmd >> arg;
    // Commands this function owns; anything else, such as errors or set, returns nothing so the
    // server can try its own commands.
    static const char* const kCommands[] = {
        "silent",  "loader-refuse", "loader-silent", "loader-trail",  "pace",  "drop",
        "corrupt", "burst-gap",     "turnaround",    "refuse-writes", "strict"};
    bool known = false;
    for (const char* c : kCommands) known = known || cmd == c;
    if (!known) return std::nullopt;
    // A third word is an error only for a known command.
    if (in >> extra) return "ERR " + cmd + ": too many words";
    // The three helpers set the target only on success, leaving the setting unchanged on ERR, and
    // echo the argument as typed.
    auto onOff = [&](bool& target) -> std::string {
        auto v = OnOff(arg);
        if (!v) return "ERR " + cmd + " takes on or off";
        target = *v;
        return "OK " + cmd + " " + arg;
    };
    auto fraction = [&](double& target) -> std::string {
        auto v = ParseFraction(arg);
        if (!v) return "ERR " + cmd + " takes a fraction 0 to 1";
        target = *v;
        return "OK " + cmd + " " + arg;
    };
    auto millis = [&](int& target) -> std::string {
        auto v = ParseInteger(arg, 0, kMaxMs);
        if (!v) return "ERR " + cmd + " takes milliseconds 0 to 60000";
        target = static_cast<int>(*v);
        return "OK " + cmd + " " + arg;
    };
    if (cmd == "silent") return onOff(faults.silent);
    if (cmd == "loader-refuse") return onOff(faults.loaderRefuse);
    if (cmd == "loader-silent") return onOff(faults.loaderSilent);
    if (cmd == "pace") return onOff(timing.pace);
    if (cmd == "strict") return onOff(timing.strict);
    if (cmd == "loader-trail") {
        // off empties the trail, since ParseHexBytes refuses empty text.
        if (arg == "off") {
            faults.loaderTrail.clear();
            return std::string("OK loader-trail off");
        }
        auto bytes = ParseHexBytes(arg);
        if (!bytes) return std::string("ERR loader-trail takes 1 to 8 bytes in hexadecimal or off");
        faults.loaderTrail = *bytes;
        return "OK loader-trail " + arg;
    }
    if (cmd == "drop") return fraction(faults.drop);
    if (cmd == "corrupt") return fraction(faults.corrupt);
    if (cmd == "burst-gap") return millis(timing.burstGapMs);
    if (cmd == "turnaround") return millis(timing.turnaroundMs);
    if (cmd == "refuse-writes") {
        // off stores 0, the value under which SimCore refuses no writes; a code must be 1 to 255.
        if (arg == "off") {
            faults.refuseWrites = 0;
            return std::string("OK refuse-writes off");
        }
        auto v = ParseInteger(arg, 1, 255);
        if (!v) return std::string("ERR refuse-writes takes an exception code 1 to 255 or off");
        faults.refuseWrites = static_cast<int>(*v);
        return "OK refuse-writes " + arg;
    }
    // Reached by no listed command, since each one is handled above.
    return std::nullopt;
}

}  // namespace sw::sim
