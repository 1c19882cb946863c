#include "LinkHealth.h"

#include "link/Protocol.h"

namespace sw {

void LinkHealth::Observe(const LinkMessage& m) {
    bool error = false;
    switch (m.verdict) {
        case LinkVerdict::Request:
            ++counts_.requests;
            // A cycle runs from its first read (retries included) to the reply to its last;
            // anything else on the line in between (a write, the learned-address reads, a
            // download) interrupts it.
            if (m.step == step::kSettingsFirst) {
                if (!cycleStart_) cycleStart_ = m.time;
            } else if (m.step > step::kTotals) {
                cycleStart_.reset();
            }
            break;
        case LinkVerdict::Reply:
        case LinkVerdict::LoaderAnswer:
            ++counts_.replies;
            if (m.step == step::kTotals && cycleStart_) {
                counts_.lastCycle =
                    std::chrono::duration_cast<std::chrono::milliseconds>(m.time - *cycleStart_);
                cycleStart_.reset();
            }
            break;
        case LinkVerdict::Superseded:
            // An answer all the same, but to a request the link has left: it ends no cycle.
            ++counts_.replies;
            break;
        case LinkVerdict::Exception:
            ++counts_.exceptions;
            error = true;
            break;
        case LinkVerdict::NoReply:
            ++counts_.timeouts;
            error = true;
            break;
        case LinkVerdict::CrcError:
            ++counts_.crcErrors;
            error = true;
            break;
        case LinkVerdict::TooShort:
        case LinkVerdict::TooLong:
        case LinkVerdict::Unexpected:
            ++counts_.otherErrors;
            error = true;
            break;
    }
    if (error) lastError_ = m.time;
}

void LinkHealth::Reset() { *this = LinkHealth{}; }

bool LinkHealth::ErrorsWithinMinute(TimePoint now) const {
    return lastError_ && now - *lastError_ < kRecentErrors;
}

}  // namespace sw
