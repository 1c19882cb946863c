/*
 * Builds the monitor's and trace file's text for one message. MakeRecord works out the summary and
 * fault flag once. The column helpers format time, direction and hex bytes, and TrafficLine joins
 * them with the verdict and summary.
 */
#include "TrafficRecord.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "MessageSummary.h"

namespace sw {

TrafficRecord MakeRecord(LinkMessage message) {
    TrafficRecord r;
    r.summary = Summary(message);
    r.error = IsError(message);
    r.message = std::move(message);
    return r;
}

std::string TimeText(const LinkMessage& m) {
    using namespace std::chrono;
    // Milliseconds since the epoch are shown in local time.
    const qint64 ms = duration_cast<milliseconds>(m.time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString("hh:mm:ss.zzz").toStdString();
}

std::string DirectionText(const LinkMessage& m) { return m.outgoing ? "Tx" : "Rx"; }

std::string HexText(const LinkMessage& m, size_t maxBytes) {
    static const char digits[] = "0123456789ABCDEF";
    const std::string& b = m.bytes;
    const size_t n = std::min(b.size(), maxBytes);
    std::string out;
    out.reserve(n * 3 + 4);
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (i) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    // This compares against the message's reported length, not the bytes shown. A 40-byte message
    // limited to 32 bytes ends in " ...", and so does a burst whose kept bytes are fewer than its
    // length.
    if (m.length > n) out += " ...";
    return out;
}

std::string TrafficLine(const TrafficRecord& r) {
    char length[16];
    // The length is right-aligned in three places, so lines up to 999 bytes stay in columns.
    std::snprintf(length, sizeof length, "%3zu", r.message.length);
    std::string line = TimeText(r.message) + "  " + DirectionText(r.message) + "  " + length +
                       "  " + HexText(r.message) + "  " + VerdictText(r.message);
    // When the summary is empty, the line ends at the verdict with no trailing spaces.
    if (!r.summary.empty()) line += "  " + r.summary;
    return line;
}

}  // namespace sw
