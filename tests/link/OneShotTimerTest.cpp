// The link's single-shot timer on a real event loop: it fires once, never before its delay, and
// a stop or a new start leaves nothing behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <vector>

#include "LinkFixture.h"
#include "platform/OneShotTimer.h"

namespace sw::test {

using namespace std::chrono;
using Tick = steady_clock::time_point;

class OneShotTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        QObject::connect(&timer, &OneShotTimer::timeout,
                         [this] { fired.push_back(steady_clock::now()); });
    }
    // Runs the event loop for `span` of real time.
    static void Spin(milliseconds span) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < span.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    OneShotTimer timer;  // made before the application object, as a timer may be
    std::vector<Tick> fired;
};

TEST_F(OneShotTimerTest, UsesTheKernelTimerOnLinux) {
#ifdef Q_OS_LINUX
    timer.Start(microseconds(100));
    EXPECT_TRUE(timer.IsPrecise());
#else
    GTEST_SKIP() << "the millisecond timer serves here";
#endif
}

// Delays below, at and between whole milliseconds: each shot fires exactly once and not a
// microsecond before its delay.
TEST_F(OneShotTimerTest, FiresOnceAndNeverBeforeItsDelay) {
    for (const microseconds delay : {microseconds(0), microseconds(250), microseconds(1750),
                                     microseconds(2000), microseconds(3300)}) {
        SCOPED_TRACE(delay.count());
        fired.clear();
        const Tick started = steady_clock::now();
        timer.Start(delay);
        EXPECT_TRUE(timer.IsActive());
        EXPECT_EQ(timer.Interval(), delay);
        Spin(milliseconds(20));
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_GE(fired[0] - started, delay);
        EXPECT_FALSE(timer.IsActive());
    }
}

TEST_F(OneShotTimerTest, StopAndRestartLeaveNoEarlierShot) {
    timer.Start(milliseconds(2));
    timer.Stop();
    EXPECT_FALSE(timer.IsActive());
    Spin(milliseconds(15));
    EXPECT_TRUE(fired.empty()) << "a stopped shot does not fire";

    // An expiry the event loop has not yet seen when the shot is started anew does not count.
    timer.Start(microseconds(100));
    const Tick waitFrom = steady_clock::now();
    while (steady_clock::now() - waitFrom < milliseconds(1)) {}
    const Tick restarted = steady_clock::now();
    timer.Start(milliseconds(5));
    Spin(milliseconds(25));
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0] - restarted, milliseconds(5));

    // Stopped after it expired but before the event loop saw it: nothing fires.
    fired.clear();
    timer.Start(microseconds(100));
    const Tick expiredFrom = steady_clock::now();
    while (steady_clock::now() - expiredFrom < milliseconds(1)) {}
    timer.Stop();
    Spin(milliseconds(10));
    EXPECT_TRUE(fired.empty());
}

}  // namespace sw::test
