/*
 * Shows download progress either as one bar redrawn in place or as plain lines, a choice fixed at
 * construction by terminal_. Step and Blocks store the latest text and counts, and DrawBar prints
 * them together. A step that arrives while the bar is shown therefore replaces the bar's caption
 * instead of starting a line. Line and Finish close the bar's line before any plain text.
 */
#include "UpdateProgress.h"

namespace sw::ctl {

namespace {
constexpr int kBarWidth = 40;

// Accepted-block steps start with MESSAGE and contain ACCEPTED but not NOT ACCEPTED.
bool IsBlockAccepted(const std::string& text) {
    return text.rfind("MESSAGE ", 0) == 0 && text.find(" ACCEPTED") != std::string::npos &&
           text.find("NOT ACCEPTED") == std::string::npos;
}
}  // namespace

void UpdateProgress::Step(const std::string& text) {
    step_ = text;
    if (terminal_) {
        if (IsBlockAccepted(text) || barShown_) {
            DrawBar();
            return;
        }
        Line(text);
        return;
    }
    // Plain lines: every step but the accepted blocks, which count in tenths.
    if (!IsBlockAccepted(text)) Line(text);
}

void UpdateProgress::Blocks(int value, int maximum) {
    value_ = value;
    maximum_ = maximum;
    if (terminal_) {
        DrawBar();
        return;
    }
    if (maximum <= 0) return;
    // Tenths by integer division in long long: 37 of 120 gives 370 / 120 = 3, printed as 30%.
    // lastTenth_ starts at -1, so the first call always prints.
    const int tenth = static_cast<int>(static_cast<long long>(value) * 10 / maximum);
    if (tenth != lastTenth_) {
        lastTenth_ = tenth;
        out_ << value << " of " << maximum << " blocks (" << tenth * 10 << "%)" << std::endl;
    }
}

void UpdateProgress::DrawBar() {
    // Value 30 of 120 gives 25 percent and 10 of the 40 bar cells.
    const int percent =
        maximum_ > 0 ? static_cast<int>(static_cast<long long>(value_) * 100 / maximum_) : 0;
    const int filled =
        maximum_ > 0 ? static_cast<int>(static_cast<long long>(value_) * kBarWidth / maximum_) : 0;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '-');
    // \r returns to the line start, and ESC [K clears whatever a longer earlier caption left
    // behind.
    out_ << "\r[" << bar << "] " << percent << "% " << value_ << "/" << maximum_ << " " << step_
         << "\033[K" << std::flush;
    barShown_ = true;
}

void UpdateProgress::Line(const std::string& text) {
    Finish();
    out_ << text << std::endl;
}

void UpdateProgress::Finish() {
    if (barShown_) out_ << std::endl;
    barShown_ = false;
}

}  // namespace sw::ctl
