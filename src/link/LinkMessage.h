// What the link reports of every message it puts on the line and of every message it takes
// from it: the bytes, what it made of them, and the step they belong to. The link calls one
// observer (SetObserver on frmComms); the traffic monitor, the link health counts and the trace
// file listen there. Nothing here knows of windows.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace sw {

enum class LinkVerdict {
    Request,       // sent by the link
    Reply,         // the reply the step waited for, taken
    Superseded,    // the whole reply to the last request, which the link has since moved on
                   // from (it went offline, changed port): not used, not a fault
    Exception,     // a Modbus exception reply (the code is the third byte)
    CrcError,      // ended by silence, its CRC does not match
    TooShort,      // broken off, or shorter than what the step reads from it
    TooLong,       // longer than any reply: dropped unread
    Unexpected,    // not what the step waits for (another function, or no answer expected)
    NoReply,       // nothing came back within a second of the last request
    LoaderAnswer,  // an answer of the controller's loader during a software download
};

// The verdict in a word or two, for logs and tables.
constexpr const char* VerdictName(LinkVerdict v) {
    switch (v) {
        case LinkVerdict::Request:
            return "request";
        case LinkVerdict::Reply:
            return "reply";
        case LinkVerdict::Superseded:
            return "superseded";
        case LinkVerdict::Exception:
            return "exception";
        case LinkVerdict::CrcError:
            return "CRC error";
        case LinkVerdict::TooShort:
            return "too short";
        case LinkVerdict::TooLong:
            return "too long";
        case LinkVerdict::Unexpected:
            return "unexpected";
        case LinkVerdict::NoReply:
            return "no reply";
        case LinkVerdict::LoaderAnswer:
            return "loader answer";
    }
    return "?";
}

struct LinkMessage {
    std::chrono::system_clock::time_point time;
    bool outgoing = false;
    std::string bytes;  // as on the line; an overlong burst keeps only its beginning
    size_t length = 0;  // bytes on the line (more than bytes.size() for an overlong burst)
    LinkVerdict verdict = LinkVerdict::Request;
    // The link's step the message belongs to: CommsStep, or for a superseded reply the step of
    // the request it answers.
    int step = 0;
    // For a download block: its number among the blocks to send (from 1), and how many there are.
    int block = 0;
    int blocks = 0;
};

using LinkObserver = std::function<void(const LinkMessage&)>;

// Bytes of an overlong burst that are kept to be shown.
inline constexpr size_t kShownOverlongBytes = 512;

}  // namespace sw
