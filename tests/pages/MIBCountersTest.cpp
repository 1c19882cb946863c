/*
 * Tests the MIB counters page, its FormatCount helper and ClearCounters. Each port column has 34
 * cells: 32 counters from MibCounters[p], then received drops from MibTotals[p] and transmitted
 * drops from MibTotals[5 + p]. A count is held as High and Low halves, and each half is printed as
 * eight zero-padded decimal digits, high half first. Refresh copies the state into the cells, but
 * holds it back while CommsStep is inside the cycle's counter reads. ClearCounters changes only
 * the state, and the cells follow at the next Refresh.
 */
#include <gtest/gtest.h>

#include <QGridLayout>

#include <memory>

#include "pages/frmMIBCounters.h"
#include "state/Counters.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"

namespace sw {
namespace {

// The text of every cell at start and after a clear.
const QString kZeros(16, '0');

class MibPage : public ::testing::Test {
protected:
    MibPage() {
        test::EnsureQApplication();
        page = std::make_unique<frmMIBCounters>(st, dialogs);
    }

    // The widget that the table shows at the given heading's row, in port p's column.
    QWidget* CellBeside(const char* headingName, int p) {
        auto* grid = qobject_cast<QGridLayout*>(page->Frame1->layout());
        auto* heading = page->findChild<QLabel*>(headingName);
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(heading), &row, &column, &rowSpan, &columnSpan);
        return grid->itemAtPosition(row, p + 1)->widget();
    }

    SwitchState st;
    test::FakeDialogs dialogs;
    std::unique_ptr<frmMIBCounters> page;
};

// FormatCount(high, low) pads each half to eight digits, so (1, 1) gives "00000001" followed by
// "00000001".
TEST(MibFormat, SixteenDigitsHighHalfFirst) {
    EXPECT_EQ(frmMIBCounters::FormatCount(0, 123), "0000000000000123");
    EXPECT_EQ(frmMIBCounters::FormatCount(1, 1), "0000000100000001");  // 10^8 + 1
    EXPECT_EQ(frmMIBCounters::FormatCount(0, 99999999), "0000000099999999");
    EXPECT_EQ(frmMIBCounters::FormatCount(99999999, 99999999), QString(16, '9'));
    EXPECT_EQ(frmMIBCounters::FormatCount(0, 0), kZeros);
}

TEST_F(MibPage, CellsStartAtSixteenZerosWithTheirNames) {
    for (int p = 0; p < 5; ++p) {
        // 32 counters plus the two drop cells make the 34 cells per port.
        for (int i = 0; i < 34; ++i) EXPECT_EQ(page->Cells(p)[i]->text(), kZeros);
    }
    EXPECT_EQ(page->port3MIB[7]->objectName(), "port3MIB_7");
    EXPECT_EQ(page->findChild<QLabel*>("Label8")->text(), "RxLoPriorityByte");
    EXPECT_EQ(page->findChild<QLabel*>("Label10")->text(), "RxUndersixePkt");
    EXPECT_EQ(page->findChild<QLabel*>("Label39")->text(), "TxMultipleCollision");
    EXPECT_EQ(page->findChild<QLabel*>("Label40")->text(), "RxDroppedPackets");
    EXPECT_EQ(page->findChild<QLabel*>("Label41")->text(), "TxDroppedPackets");
    EXPECT_EQ(page->Command1->text(), "Clear Counters");
    EXPECT_EQ(page->Label2->text(), "MIB");
    EXPECT_EQ(page->Label7->text(), "Port 5");
}

TEST_F(MibPage, RefreshShowsEveryCounterOfEveryPort) {
    for (int p = 0; p < 5; ++p) {
        for (int k = 0; k < 32; ++k) {
            // High half p and low half 100p + k, so port 4 counter 17 shows "00000003" followed by
            // "00000317".
            st.MibCounters[p].Low[k] = 100 * p + k;
            st.MibCounters[p].High[k] = p;
        }
    }
    st.MibCounters[1].Low[5] = 123;
    st.MibCounters[1].High[5] = 0;
    st.MibCounters[4].Low[31] = 1;
    st.MibCounters[4].High[31] = 1;
    st.MibCounters[2].Low[0] = 99999999;  // frozen
    st.MibCounters[2].High[0] = 99999999;
    page->Refresh();
    EXPECT_EQ(page->port2MIB[5]->text(), "0000000000000123");
    EXPECT_EQ(page->port5MIB[31]->text(), "0000000100000001");
    EXPECT_EQ(page->port3MIB[0]->text(), "9999999999999999");
    EXPECT_EQ(page->port4MIB[17]->text(), "0000000300000317");
    EXPECT_EQ(page->port1MIB[30]->text(), "0000000000000030");
}

// The counters of one poll cycle appear together: not while the link is between the first and
// the last counter read, at the first refresh after them.
TEST_F(MibPage, CountsOfACycleAppearOnceItsCounterReadsAreDone) {
    // Steps 5 and 15 still show new counts, while 6, 7, 9 and 10 hold them back.
    const struct {
        int commsStep;
        bool shown;
    } cases[] = {
        {0, true},  {4, true},   {5, true},  {6, false}, {7, false},
        {9, false}, {10, false}, {15, true}, {20, true}, {101, true},
    };
    double count = 0;
    for (const auto& c : cases) {
        // The old texts are kept so a held-back Refresh can be seen to leave them in place.
        const QString before = page->port1MIB[0]->text();
        const QString dropsBefore = page->port5MIB[32]->text();
        // Each case gets a new value, so a shown count and a held-back one always differ.
        st.MibCounters[0].Low[0] = ++count;
        st.MibTotals[4].Low = count;  // port 5's received drops
        st.CommsStep = static_cast<int16_t>(c.commsStep);
        page->Refresh();
        const QString now = frmMIBCounters::FormatCount(0, count);
        EXPECT_EQ(page->port1MIB[0]->text(), c.shown ? now : before) << "step " << c.commsStep;
        EXPECT_EQ(page->port5MIB[32]->text(), c.shown ? now : dropsBefore);
        if (!c.shown) {
            st.CommsStep = 0;  // the cycle's reads ended
            page->Refresh();
            EXPECT_EQ(page->port1MIB[0]->text(), now) << "after step " << c.commsStep;
            EXPECT_EQ(page->port5MIB[32]->text(), now) << "after step " << c.commsStep;
        }
    }
}

TEST_F(MibPage, DroppedPacketsGoInTheirRowsForEveryPort) {
    for (int p = 0; p < 5; ++p) {
        // MibTotals 0 to 4 are received drops and 5 to 9 are transmitted drops for ports 1 to 5.
        st.MibTotals[p].Low = 1000 + p;      // received drops
        st.MibTotals[5 + p].Low = 2000 + p;  // transmitted drops
    }
    st.MibTotals[10].Low = 5555;  // not shown anywhere
    page->Refresh();
    for (int p = 0; p < 5; ++p) {
        const auto* rx = static_cast<QLabel*>(CellBeside("Label40", p));
        const auto* tx = static_cast<QLabel*>(CellBeside("Label41", p));
        EXPECT_EQ(rx->text(), QString("00000000%1").arg(1000 + p, 8, 10, QChar('0')))
            << "port " << p + 1;
        EXPECT_EQ(tx->text(), QString("00000000%1").arg(2000 + p, 8, 10, QChar('0')))
            << "port " << p + 1;
        // The cell list has received drops at 32 and transmitted drops at 33, while the grid shows
        // transmitted drops in the row above received drops.
        EXPECT_EQ(rx, page->Cells(p)[32]);
        EXPECT_EQ(tx, page->Cells(p)[33]);
    }
    // Transmitted drops sit above received drops, below the last counter.
    auto* grid = qobject_cast<QGridLayout*>(page->Frame1->layout());
    // Returns the grid row that holds the widget.
    auto rowOf = [grid](QWidget* w) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        return row;
    };
    EXPECT_EQ(rowOf(page->findChild<QLabel*>("Label41")),
              rowOf(page->findChild<QLabel*>("Label39")) + 1);
    EXPECT_EQ(rowOf(page->findChild<QLabel*>("Label40")),
              rowOf(page->findChild<QLabel*>("Label41")) + 1);
}

// Refresh shows the counts whatever the countdown is, and never changes it.
TEST_F(MibPage, RefreshIgnoresAndKeepsTheCountdown) {
    st.RefreshCountdown = 0;
    st.MibCounters[0].Low[3] = 7;
    page->Refresh();
    EXPECT_EQ(page->port1MIB[3]->text(), "0000000000000007");
    EXPECT_EQ(st.RefreshCountdown, 0);
    st.RefreshCountdown = 4;
    page->Refresh();
    EXPECT_EQ(st.RefreshCountdown, 4);
}

// ClearCounters zeroes all six MibCounters entries and MibTotals 0 to 9, and it zeroes the five
// load samples of ports 0 to 4. It leaves MibTotals[10], the byte accumulators and the speed as
// they were.
TEST(ClearCounters, ZeroesCountersTotalsAndLoadSamplesOnly) {
    SwitchState st;
    for (auto& port : st.MibCounters) {
        port.Low.fill(5);
        port.High.fill(6);
    }
    for (auto& t : st.MibTotals) {
        t.Low = 7;
        t.High = 8;
    }
    for (auto& t : st.PortTraffic) {
        t.TxLoad.fill(9);
        t.RxLoad.fill(10);
        t.TxByteCount = 11;
        t.RxByteCount = 12;
        t.Speed = 2;
    }
    ClearCounters(st);
    for (int p = 0; p <= 5; ++p) {
        for (int k = 0; k <= 31; ++k) {
            EXPECT_EQ(st.MibCounters[p].Low[k], 0);
            EXPECT_EQ(st.MibCounters[p].High[k], 0);
        }
    }
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(st.MibTotals[i].Low, 0) << i;
        EXPECT_EQ(st.MibTotals[i].High, 0) << i;
    }
    EXPECT_EQ(st.MibTotals[10].Low, 7);
    EXPECT_EQ(st.MibTotals[10].High, 8);
    for (int p = 0; p <= 4; ++p) {
        for (int s = 0; s <= 4; ++s) {
            EXPECT_EQ(st.PortTraffic[p].TxLoad[s], 0);
            EXPECT_EQ(st.PortTraffic[p].RxLoad[s], 0);
        }
        EXPECT_EQ(st.PortTraffic[p].TxByteCount, 11) << "byte accumulators are the link's";
        EXPECT_EQ(st.PortTraffic[p].Speed, 2);
    }
}

TEST_F(MibPage, ClearCountersShowsZerosEverywhereAtTheNextRefresh) {
    for (auto& port : st.MibCounters) port.Low.fill(42);
    for (auto& t : st.MibTotals) t.Low = 43;
    st.PortTraffic[0].TxLoad.fill(50);
    // With no step requested beforehand, any request made by the click would show up.
    st.RequestedStep = kNoRequestedStep;
    page->Refresh();
    ASSERT_EQ(page->port1MIB[0]->text(), "0000000000000042");

    // The click clears the state at once, with no dialog box and no request to the switch; the
    // cells show zeros only after the next Refresh.
    page->Command1->click();
    EXPECT_EQ(st.PortTraffic[0].TxLoad[0], 0);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(st.RequestedStep, kNoRequestedStep) << "nothing is sent to the switch";
    page->Refresh();
    for (int p = 0; p < 5; ++p) {
        for (int i = 0; i < 34; ++i) EXPECT_EQ(page->Cells(p)[i]->text(), kZeros) << p << "/" << i;
    }
}

}  // namespace
}  // namespace sw
