#include "HealthText.h"

namespace sw {

namespace {
std::string Cycle(const LinkHealthCounts& c) {
    return c.lastCycle ? std::to_string(c.lastCycle->count()) + " ms" : "-";
}
}  // namespace

std::string HealthLine(const LinkHealthCounts& c) {
    return "Replies " + std::to_string(c.replies) + "  Time-outs " + std::to_string(c.timeouts) +
           "  CRC errors " + std::to_string(c.crcErrors) + "  Cycle " + Cycle(c);
}

std::string HealthExplanation(const LinkHealthCounts& c) {
    return "Since the port was opened (or the counts were reset in Tools > Communication "
           "Traffic):\n"
           "Requests " +
           std::to_string(c.requests) +
           ": messages sent to the switch\n"
           "Replies " +
           std::to_string(c.replies) +
           ": well-formed answers taken\n"
           "Time-outs " +
           std::to_string(c.timeouts) +
           ": requests with no answer within a second\n"
           "CRC errors " +
           std::to_string(c.crcErrors) +
           ": answers damaged on the line (noise, wrong speed, cable)\n"
           "Exceptions " +
           std::to_string(c.exceptions) +
           ": requests the switch refused\n"
           "Other errors " +
           std::to_string(c.otherErrors) +
           ": answers too short, too long or not the one awaited\n"
           "Cycle " +
           Cycle(c) +
           ": time of the last full poll cycle\n"
           "A red mark: errors were counted in the last minute.";
}

}  // namespace sw
