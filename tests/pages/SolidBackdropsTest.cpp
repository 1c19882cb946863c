// The counter cells of the unshaded rows fill themselves with the colour that shows through
// them, so a new count repaints only the cell; the page must look exactly as with transparent
// cells, and a background that is not one plain colour leaves the cells transparent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPalette>

#include "pages/SolidBackdrops.h"
#include "pages/frmMIBCounters.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"

namespace sw {
namespace {

constexpr int kPlainCells = 5 * 17;  // every other row of the 34, five ports

class SolidBackdropsTest : public ::testing::Test {
protected:
    SolidBackdropsTest() {
        st.MibCounters[0].Low[1] = 4242;  // a count in a plain row
        page.Refresh();
        page.resize(1000, 700);
        page.show();
    }
    void RunFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    int Filled() const {
        int n = 0;
        for (int p = 0; p < 5; ++p)
            for (QLabel* c : const_cast<frmMIBCounters&>(page).Cells(p))
                n += c->autoFillBackground() ? 1 : 0;
        return n;
    }
    const bool app = (test::EnsureQApplication(), true);  // before the page
    SwitchState st;
    test::FakeDialogs dialogs;
    frmMIBCounters page{st, dialogs};
};

TEST_F(SolidBackdropsTest, PlainRowsFillThemselvesAndLookTheSame) {
    const QImage transparent = page.grab().toImage();
    EXPECT_EQ(page.Backdrops().Solid(), 0) << "read only once the page has settled";
    page.Backdrops().Match();
    EXPECT_EQ(page.Backdrops().Solid(), kPlainCells);
    EXPECT_EQ(Filled(), 2 * kPlainCells) << "shaded rows fill themselves anyway";
    EXPECT_EQ(page.grab().toImage(), transparent);

    // A new count in a filled cell looks as it would in a transparent one.
    st.MibCounters[0].Low[1] = 98765;
    page.Refresh();
    const QImage filled = page.grab().toImage();
    page.Backdrops().Match();  // cleared and read again: nothing changes
    EXPECT_EQ(page.grab().toImage(), filled);
}

TEST_F(SolidBackdropsTest, ChangesOfTheAreaClearAtOnceAndReadAgainLater) {
    RunFor(SolidBackdrops::kSettleMs + 100);
    ASSERT_EQ(page.Backdrops().Solid(), kPlainCells) << "read after the page was shown";
    page.resize(1100, 750);
    QApplication::sendPostedEvents();
    RunFor(1);
    EXPECT_EQ(page.Backdrops().Solid(), 0) << "transparent as soon as the table is resized";
    RunFor(SolidBackdrops::kSettleMs + 100);
    EXPECT_EQ(page.Backdrops().Solid(), kPlainCells);
}

TEST_F(SolidBackdropsTest, ABackgroundThatIsNotPlainLeavesTheCellsTransparent) {
    QLinearGradient shades(0, 0, 0, 700);
    shades.setColorAt(0, QColor(250, 250, 250));
    shades.setColorAt(1, QColor(120, 160, 200));
    QPalette pal = page.palette();
    pal.setBrush(QPalette::Window, shades);
    page.setPalette(pal);
    page.setAutoFillBackground(true);
    QApplication::sendPostedEvents();
    const QImage transparent = page.grab().toImage();
    page.Backdrops().Match();
    EXPECT_EQ(page.Backdrops().Solid(), 0);
    EXPECT_EQ(page.grab().toImage(), transparent);
}

}  // namespace
}  // namespace sw
