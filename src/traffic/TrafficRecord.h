// One line of the traffic monitor and of the trace file: the message as the link reported it,
// with its meaning worked out once.
#pragma once

#include <cstdint>
#include <string>

#include "link/LinkMessage.h"

namespace sw {

struct TrafficRecord {
    LinkMessage message;
    std::string summary;
    bool error = false;
};

TrafficRecord MakeRecord(LinkMessage message);

// The columns of a line.
std::string TimeText(const LinkMessage& m);       // local time, "hh:mm:ss.zzz"
std::string DirectionText(const LinkMessage& m);  // "Tx" or "Rx"
// The bytes in hex ("01 03 00 7D"); an overlong burst ends in "..." after what was kept. With
// `maxBytes`, only that many are written out, followed by "..." when there are more.
std::string HexText(const LinkMessage& m, size_t maxBytes = SIZE_MAX);

// The whole line: time, direction, length, bytes, verdict, summary, two spaces apart.
std::string TrafficLine(const TrafficRecord& r);

}  // namespace sw
