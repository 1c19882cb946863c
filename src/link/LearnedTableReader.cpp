#include "link/LearnedTableReader.h"

#include "link/Protocol.h"

namespace sw {

namespace {
constexpr int kPollCycleStart = step::kSettingsFirst;
constexpr int kTableStep = step::kDynamicMac;
}  // namespace

bool LearnedTableReader::AfterReply() {
    const bool onTable = st_.CommsStep == kTableStep;
    // A read of the table ends when the block just decoded sent the offset back to 0.
    const bool readEnded = onTable && st_.DynamicMacOffset == 0;
    if (st_.CurrentPage == kDynamicMacPage) return readEnded;  // the page reads it itself

    const bool free = st_.RequestedStep == kNoRequestedStep && !st_.FirstReadPending;
    if (onTable) {
        if ((readEnded || !wanted_) && free) st_.RequestedStep = kPollCycleStart;
        return readEnded;
    }
    // A poll cycle has just completed: read the table before the next one.
    if (wanted_ && free && st_.CommsStep == kPollCycleStart) {
        st_.DynamicMacOffset = 0;
        st_.RequestedStep = kTableStep;
    }
    return false;
}

}  // namespace sw
