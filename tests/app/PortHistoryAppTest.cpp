// Tools > Port History in the main window: the menu item, the window, and the history filled by
// the link's load sample from start-up on.
#include "AppFixture.h"

#include "pages/frmMIBCounters.h"
#include "tools/PortHistoryWindow.h"

namespace sw::test {
namespace {

using namespace std::chrono_literals;

class PortHistoryAppTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartUp();
        st->FirstReadPending = false;
        st->SettingsImage[1] = 1;
        window->RefreshDisplay();  // online
        st->WarmUpCycles = 0;
    }
    // One second: the link's load sample, with `crc` more CRC errors counted on port 1.
    void Second(double crc) {
        clock.Advance(1s);
        st->MibCounters[0].Low[7] += crc;
        window->Comms().Timer3_Timer();
    }
};

TEST_F(PortHistoryAppTest, MenuItemOpensTheWindowOverTheHistorySoFar) {
    ASSERT_NE(window->portHistoryAction, nullptr);
    EXPECT_EQ(window->portHistoryAction->text(), "Port H&istory");
    EXPECT_TRUE(window->tools->actions().contains(window->portHistoryAction));

    for (int i = 0; i < 20; ++i) Second(3);
    EXPECT_EQ(window->History().Size(), 20) << "filled before the window was ever opened";

    window->portHistoryAction->trigger();
    PortHistoryWindow* w = window->portHistory;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Port History");
    EXPECT_FALSE(w->isModal());
    ASSERT_EQ(w->rising->count(), 1);
    EXPECT_EQ(w->rising->item(0)->text().toStdString(), "Port 1: RxCRCError +57");

    window->portHistoryAction->trigger();
    EXPECT_EQ(window->portHistory, w) << "one window, raised again";
}

TEST_F(PortHistoryAppTest, ClearCountersAndWarmUpAreGapsNotSpikes) {
    Second(0);
    Second(5);
    // Clear Counters, then more errors than before it within the same second.
    window->mibCounters->Command1->click();
    Second(9);
    Second(1);
    // Offline: no samples while the link warms up; the first count after it is not counted.
    st->WarmUpCycles = 10;
    for (int i = 0; i < 5; ++i) Second(1000);
    st->WarmUpCycles = 0;
    Second(2000);
    Second(2);
    const auto minutes = window->History().ErrorMinutes(clock.now - 1h, clock.now);
    uint64_t sum = 0;
    for (const auto& m : minutes) sum += m.increase[0][0];
    EXPECT_EQ(sum, 5u + 1u + 2u);
}

}  // namespace
}  // namespace sw::test
