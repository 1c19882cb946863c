#include "app/PaintPacer.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace sw {

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

PaintPacer::PaintPacer(QWidget* window, const Clock& clock, std::chrono::milliseconds frame)
    : QObject(window), window_(window), clock_(clock), frame_(frame) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Release(); });
    // Sees the window's paint requests and the user's input anywhere in the program.
    qApp->installEventFilter(this);
}

std::chrono::milliseconds PaintPacer::ScreenFrame() {
    double hz = 60;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        if (screen->refreshRate() > 0) hz = screen->refreshRate();
    const auto ms = static_cast<long long>(std::ceil(1000.0 / hz));
    return std::chrono::milliseconds(std::clamp<long long>(ms, 8, 50));
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (IsInput(type)) {
        // A paint held back goes now, and what the input changes follows at once.
        if (holding_) Release();
        input_ = true;
        return false;
    }
    if (type != QEvent::UpdateRequest || watched != window_ || painting_) return false;
    const auto now = clock_.Steady();
    if (input_ || !lastPaint_ || now - *lastPaint_ >= frame_) {
        input_ = false;
        holding_ = false;
        timer_.stop();
        lastPaint_ = now;
        return false;  // painted now, by the window
    }
    // Within the frame of the last paint: held back until the frame has passed. What changes
    // meanwhile is painted with it.
    if (!holding_) {
        holding_ = true;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(frame_ - (now - *lastPaint_));
        timer_.start(std::max<std::chrono::milliseconds>(left, std::chrono::milliseconds(1)));
    }
    return true;
}

void PaintPacer::Release() {
    if (!holding_) return;
    holding_ = false;
    timer_.stop();
    Paint();
}

void PaintPacer::Paint() {
    lastPaint_ = clock_.Steady();
    input_ = false;
    painting_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    painting_ = false;
}

}  // namespace sw
