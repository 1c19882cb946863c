// What a message on the line means, in words: its verdict ("exception 2: illegal data
// address") and a summary ("read 125 registers from 0, unit 1 (settings, first part)"). A
// message that failed its checks is never interpreted beyond its length.
#pragma once

#include <string>

#include "link/LinkMessage.h"

namespace sw {

// The meaning of a Modbus exception code ("illegal data address").
std::string ExceptionMeaning(int code);

// The verdict in words ("sent" for what the link sent).
std::string VerdictText(const LinkMessage& m);

// What the step of the link fetches or does ("MIB counters of port 3").
std::string StepSubject(int step);

// The message in words; empty for a message that failed its checks.
std::string Summary(const LinkMessage& m);

// Whether the message tells of a fault: a time-out, a broken or unexpected message, an
// exception, a block the loader did not accept.
bool IsError(const LinkMessage& m);

}  // namespace sw
