// The main window's paints at the pace of the screen: changes within one frame are painted
// together once the frame has passed, nothing is lost, and the user's input is never kept
// waiting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "app/PaintPacer.h"
#include "support/FakeClock.h"
#include "support/QtApp.h"

namespace sw::test {
namespace {

using namespace std::chrono_literals;

// Records what a control showed each time it was painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            if (auto* label = qobject_cast<QLabel*>(o)) shown.push_back(label->text());
            if (auto* bar = qobject_cast<QProgressBar*>(o))
                shown.push_back(QString::number(bar->value()));
        }
        return false;
    }
    std::vector<QString> shown;
};

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

class PaintPacerTest : public ::testing::Test {
protected:
    PaintPacerTest() {
        auto* layout = new QVBoxLayout(&window);
        label = new QLabel("start");
        bar = new QProgressBar;
        // Fixed sizes: a new text lays nothing out again, so only the changes themselves paint.
        label->setFixedSize(200, 30);
        bar->setFixedSize(200, 30);
        layout->addWidget(label);
        layout->addWidget(bar);
        window.resize(300, 120);
        window.show();
        Settle();
        clock.Advance(1s);
    }

    // "one" painted at once, "two" held back within the same frame.
    void HoldBack() {
        label->setText("one");
        Settle();
        label->setText("two");
        Settle();
        ASSERT_TRUE(pacer.Holding());
    }

    const bool app = (EnsureQApplication(), true);  // before the window
    QWidget window;
    QLabel* label;
    QProgressBar* bar;
    FakeClock clock;
    PaintPacer pacer{&window, clock, 16ms};
};

TEST_F(PaintPacerTest, ChangesWithinAFrameArePaintedTogetherWhenItHasPassed) {
    PaintLog log(label);
    label->setText("one");
    Settle();
    ASSERT_EQ(log.shown, std::vector<QString>{"one"}) << "the first change of a frame at once";

    clock.Advance(5ms);
    label->setText("two");
    Settle();
    label->setText("three");
    Settle();
    EXPECT_EQ(log.shown.size(), 1u) << "held back within the frame";
    EXPECT_TRUE(pacer.Holding());

    clock.Advance(11ms);
    pacer.Release();
    EXPECT_EQ(log.shown, (std::vector<QString>{"one", "three"})) << "the last value, once";
    EXPECT_FALSE(pacer.Holding());
}

TEST_F(PaintPacerTest, AGaugePaintedAtOnceByItselfIsPacedToo) {
    PaintLog log(bar);
    bar->setValue(10);
    Settle();
    bar->setValue(20);
    bar->setValue(30);
    Settle();
    EXPECT_EQ(log.shown, std::vector<QString>{"10"});
    clock.Advance(16ms);
    pacer.Release();
    EXPECT_EQ(log.shown, (std::vector<QString>{"10", "30"}));
}

TEST_F(PaintPacerTest, InputIsNeverKeptWaiting) {
    PaintLog log(label);
    HoldBack();

    // A click paints what was held back, and what the click changes follows without waiting
    // for the frame (the clock does not move).
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    EXPECT_EQ(log.shown, (std::vector<QString>{"one", "two"}));
    label->setText("clicked");
    Settle();
    EXPECT_EQ(log.shown.back(), "clicked");
    EXPECT_FALSE(pacer.Holding());

    label->setText("polled");  // no input since: paced again
    Settle();
    EXPECT_EQ(log.shown.back(), "clicked");
    EXPECT_TRUE(pacer.Holding());
}

TEST_F(PaintPacerTest, AHeldPaintComesWithoutAnyFurtherEvent) {
    PaintLog log(label);
    HoldBack();
    clock.Advance(1s);  // the frame timer runs on real time; this is what it finds then
    QElapsedTimer waited;
    waited.start();
    while (pacer.Holding() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    Settle();
    EXPECT_EQ(log.shown.back(), "two");
}

}  // namespace
}  // namespace sw::test
