// What switchctl shows while the software downloads: a bar redrawn in place on a terminal,
// plain lines otherwise (one for each step of the exchange and each tenth of the blocks).
#pragma once

#include <ostream>
#include <string>

namespace sw::ctl {

class UpdateProgress {
public:
    UpdateProgress(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

    // The exchange's current step ("RESETTING SWITCH CONTROLLER", "MESSAGE 3 ACCEPTED", ...).
    void Step(const std::string& text);
    // Blocks accepted so far out of the blocks to send.
    void Blocks(int value, int maximum);
    // A line of its own (the reason of a failure, the result); ends the bar first.
    void Line(const std::string& text);
    // Ends the bar's line, if one is drawn.
    void Finish();

private:
    void DrawBar();

    std::ostream& out_;
    bool terminal_;
    bool barShown_ = false;
    int value_ = 0, maximum_ = 0;
    int lastTenth_ = -1;
    std::string step_;
};

}  // namespace sw::ctl
