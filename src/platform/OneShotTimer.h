// A single-shot timer with sub-millisecond resolution, for the silences of the serial line.
// Qt's timers count whole milliseconds; on Linux this one is a kernel timer (timerfd) watched by
// the event loop, so it wakes at the given microsecond and not at the next millisecond after it.
// Elsewhere it falls back to a precise Qt timer rounded up to the millisecond. Nothing runs while
// it is stopped.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QSocketNotifier;

namespace sw {

class OneShotTimer : public QObject {
    Q_OBJECT
public:
    explicit OneShotTimer(QObject* parent = nullptr);
    ~OneShotTimer() override;

    // Fires `timeout` once, `delay` from now; replaces a shot still pending. A delay of zero or
    // less fires at the event loop's next turn.
    void Start(std::chrono::nanoseconds delay);
    void Stop();
    bool IsActive() const { return active_; }
    // The delay of the last Start.
    std::chrono::nanoseconds Interval() const { return interval_; }
    // Whether the sub-millisecond kernel timer is in use (false: the millisecond fallback, or
    // not started yet).
    bool IsPrecise() const { return fd_ >= 0; }

signals:
    void timeout();

private:
    void Expired();
    void OpenKernelTimer();
    void CloseKernelTimer();

    int fd_ = -1;
    bool kernelTimerFailed_ = false;
    QSocketNotifier* notifier_ = nullptr;
    QTimer fallback_;
    bool active_ = false;
    std::chrono::nanoseconds interval_{0};
};

}  // namespace sw
