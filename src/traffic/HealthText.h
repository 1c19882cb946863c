// The link health counts in words: the short line of the status bar and what each count means.
#pragma once

#include <string>

#include "LinkHealth.h"

namespace sw {

// "Replies 1234  Time-outs 2  CRC errors 1  Cycle 412 ms", with "Exceptions n" and
// "Other errors n" after the CRC errors when there are any.
std::string HealthLine(const LinkHealthCounts& c);
// Every count with what it means, one per line (the tooltip).
std::string HealthExplanation(const LinkHealthCounts& c);

}  // namespace sw
