// The main window painted at the pace of the screen. The display refresh runs after every reply
// from the switch, about a hundred times a second, and a control whose value changes asks for a
// paint of the window (a gauge even for one at once); left alone, every reply that changes
// something costs a paint and a copy to the screen of its own. The pacer lets one paint through
// per frame of the screen and holds the next one back until the frame has passed, when it paints
// everything that changed meanwhile in one go: a value shows at most one frame later, well within
// one poll cycle. After any input of the user the next paint goes through at once, so a click
// or a key shows its effect without waiting.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

#include "platform/Clock.h"

class QWidget;

namespace sw {

class PaintPacer : public QObject {
public:
    // Paces `window` (a top-level widget) to one paint per `frame`.
    PaintPacer(QWidget* window, const Clock& clock, std::chrono::milliseconds frame);

    // The frame of the primary screen (its refresh interval), between 8 and 50 ms.
    static std::chrono::milliseconds ScreenFrame();

    // Paints what was held back (the frame timer calls it).
    void Release();
    bool Holding() const { return holding_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint();

    QWidget* window_;
    const Clock& clock_;
    std::chrono::milliseconds frame_;
    std::optional<std::chrono::steady_clock::time_point> lastPaint_;
    QTimer timer_;
    bool holding_ = false;  // a paint was held back and is due
    bool input_ = false;    // the user did something since the last paint
    bool painting_ = false;
};

}  // namespace sw
