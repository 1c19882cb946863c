// Reading the switch's learned-address table for a window while another page is on show.
//
// The Dynamic MAC page has the link read the table continually (step 15, block by block from
// offset 0). A window that lists the table too (Find Device) wants it read whatever page is on
// show. While such a window is open, this reader has the link read the table once after each
// complete poll cycle, the same way, and then return to the cycle at step 0, so that the page
// on show keeps getting everything it needs. It never takes the link from a write that is
// queued or under way, from the software download, or from a step someone else asked for;
// it waits for the next cycle instead.
#pragma once

#include "state/SwitchState.h"

namespace sw {

class LearnedTableReader {
public:
    explicit LearnedTableReader(SwitchState& st) : st_(st) {}

    // Whether the table is wanted (a window that lists it is open). When it stops being wanted
    // in the middle of a read, the link returns to the poll cycle after the current block.
    void SetWanted(bool wanted) { wanted_ = wanted; }
    bool Wanted() const { return wanted_; }

    // Called after every decoded reply that refreshes the display, after the page's own step
    // requests. True when a whole read of the table has just ended (on the Dynamic MAC page
    // as well), so that whoever lists it can take the new table.
    bool AfterReply();

private:
    SwitchState& st_;
    bool wanted_ = false;
};

}  // namespace sw
