/*
 * Turns the link health counts into text for the status bar and its tooltip. Both functions use
 * Cycle for the last poll cycle's time. HealthLine gives a compact line and adds the rarer error
 * kinds only when they are non-zero. HealthExplanation lists every count, including requests, with
 * a line saying what it means.
 */
#include "HealthText.h"

namespace sw {

namespace {
std::string Cycle(const LinkHealthCounts& c) {
    // Before a complete poll cycle has been timed, lastCycle is empty and the cycle shows as "-".
    return c.lastCycle ? std::to_string(c.lastCycle->count()) + " ms" : "-";
}
}  // namespace

std::string HealthLine(const LinkHealthCounts& c) {
    std::string line = "Replies " + std::to_string(c.replies) + "  Time-outs " +
                       std::to_string(c.timeouts) + "  CRC errors " + std::to_string(c.crcErrors);
    // The rarer kinds only when there are some, so the red mark never stands unexplained.
    if (c.exceptions > 0) line += "  Exceptions " + std::to_string(c.exceptions);
    if (c.otherErrors > 0) line += "  Other errors " + std::to_string(c.otherErrors);
    // Requests are left out of the short line; only the explanation shows them.
    return line + "  Cycle " + Cycle(c);
}

std::string HealthExplanation(const LinkHealthCounts& c) {
    const struct {
        const char* name;
        std::string value;
        const char* meaning;
    } rows[] = {
        {"Requests", std::to_string(c.requests), "messages sent to the switch"},
        {"Replies", std::to_string(c.replies), "well-formed answers taken"},
        {"Time-outs", std::to_string(c.timeouts), "requests with no answer within a second"},
        {"CRC errors", std::to_string(c.crcErrors),
         "answers damaged on the line (noise, wrong speed, cable)"},
        {"Exceptions", std::to_string(c.exceptions), "requests the switch refused"},
        {"Other errors", std::to_string(c.otherErrors),
         "answers too short, too long or not the one awaited"},
        {"Cycle", Cycle(c), "time of the last full poll cycle"},
    };
    std::string text =
        "Since the port was opened (or the counts were reset in Tools > Communication Traffic):\n";
    // Each row becomes one line such as "Time-outs 2: requests with no answer within a second".
    for (const auto& r : rows)
        text += std::string(r.name) + " " + r.value + ": " + r.meaning + "\n";
    return text + "A red mark: errors were counted in the last minute.";
}

}  // namespace sw
