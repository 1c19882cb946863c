#include "platform/OneShotTimer.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace sw {

OneShotTimer::OneShotTimer(QObject* parent) : QObject(parent) {
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &OneShotTimer::Expired);
}

// Made at the first start, when the thread has its event loop (a timer may be made before the
// application object).
void OneShotTimer::OpenKernelTimer() {
#ifdef Q_OS_LINUX
    if (fd_ >= 0 || kernelTimerFailed_ || !QAbstractEventDispatcher::instance(thread())) return;
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        kernelTimerFailed_ = true;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &OneShotTimer::Expired);
#endif
}

OneShotTimer::~OneShotTimer() { CloseKernelTimer(); }

void OneShotTimer::CloseKernelTimer() {
#ifdef Q_OS_LINUX
    if (fd_ < 0) return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(fd_);
    fd_ = -1;
#endif
}

void OneShotTimer::Start(std::chrono::nanoseconds delay) {
    using namespace std::chrono;
    interval_ = delay;
    active_ = true;
    fallback_.stop();
    OpenKernelTimer();
#ifdef Q_OS_LINUX
    if (fd_ >= 0) {
        // A zero value would disarm the timer: the shortest wait is one nanosecond.
        const nanoseconds wait = delay > nanoseconds(0) ? delay : nanoseconds(1);
        itimerspec expiry{};
        expiry.it_value.tv_sec = static_cast<time_t>(duration_cast<seconds>(wait).count());
        expiry.it_value.tv_nsec = static_cast<long>((wait % seconds(1)).count());
        if (timerfd_settime(fd_, 0, &expiry, nullptr) == 0) return;
        // The kernel refused (it does not for a valid descriptor): the millisecond timer serves.
        CloseKernelTimer();
        kernelTimerFailed_ = true;
    }
#endif
    fallback_.start(delay > nanoseconds(0) ? ceil<milliseconds>(delay) : milliseconds(0));
}

void OneShotTimer::Stop() {
    // Not active: no shot is set, and none has expired unseen.
    if (!active_) return;
    active_ = false;
    fallback_.stop();
#ifdef Q_OS_LINUX
    if (fd_ >= 0) {
        const itimerspec off{};
        timerfd_settime(fd_, 0, &off, nullptr);
        std::uint64_t expirations = 0;
        // An expiry already counted would wake the event loop once more for nothing.
        while (::read(fd_, &expirations, sizeof expirations) < 0 && errno == EINTR) {}
    }
#endif
}

void OneShotTimer::Expired() {
#ifdef Q_OS_LINUX
    if (fd_ >= 0 && sender() == notifier_) {
        std::uint64_t expirations = 0;
        ssize_t got;
        do {
            got = ::read(fd_, &expirations, sizeof expirations);
        } while (got < 0 && errno == EINTR);
        // Nothing counted: a wake-up of a shot that was stopped or started anew since.
        if (got != static_cast<ssize_t>(sizeof expirations) || expirations == 0) return;
    }
#endif
    if (!active_) return;
    active_ = false;
    emit timeout();
}

}  // namespace sw
