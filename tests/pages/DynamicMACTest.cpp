/*
 * Tests the dynamic MAC address page against a SwitchState that each test fills in directly.
 * Refresh only updates the count label, showing "NONE" for zero. Command1_Click (the Refresh List
 * button) rebuilds the five per-port lists and their "Port n(count)" headings from the first
 * DynamicMacCount table slots. When the count is larger than the table, only kDynamicMacCapacity
 * entries are listed and a note says so. Neither call touches RefreshCountdown. Each entry is
 * listed as "(FID nn) address" under its 0-based port.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pages/frmDynamicMAC.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"

namespace sw {
namespace {

// Collects item texts in list order; sorting is off on these lists, so this is the order in which
// the page added them.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

class DynamicMacPage : public ::testing::Test {
protected:
    // st and dialogs are declared before page, so they exist when the page is built from them and
    // are destroyed only after it.
    DynamicMacPage() {
        test::EnsureQApplication();
        page = std::make_unique<frmDynamicMAC>(st, dialogs);
    }

    // Writes table slot i directly. The port is 0-based, so port 0 is listed under "Port 1".
    void Entry(int i, int16_t port, int16_t fid, const char* address) {
        st.DynamicMacList[i] = DynamicMacEntry{port, fid, address};
    }

    SwitchState st;
    test::FakeDialogs dialogs;
    std::unique_ptr<frmDynamicMAC> page;
};

// Headings start without a count and gain "(n)" only once the lists are built.
TEST_F(DynamicMacPage, InitialHeadingsAndNames) {
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(page->title[p]->text(), QString("Port %1").arg(p + 1));
        EXPECT_EQ(page->title[p]->objectName(), QString("title_%1").arg(p));
        EXPECT_EQ(page->List(p)->objectName(), QString("Port%1_list").arg(p + 1));
        EXPECT_FALSE(page->List(p)->isSortingEnabled());
    }
    EXPECT_EQ(page->Label1->text(), "Number of Dynamic MAC Addresses");
    EXPECT_EQ(page->Command1->text(), "Refresh List");
    EXPECT_TRUE(page->cutShort->isHidden());
}

TEST_F(DynamicMacPage, CountZeroShowsNoneAndEmptiesTheLists) {
    // One entry is listed first, so the test can see that the lists really empty out when the
    // count drops to zero.
    Entry(0, 0, 1, "00:00:00:00:00:01");
    st.DynamicMacCount = 1;
    page->Command1_Click();
    ASSERT_EQ(page->Port1_list->count(), 1);

    st.DynamicMacCount = 0;
    page->Refresh();
    EXPECT_EQ(page->MACAmount->text(), "NONE");
    page->Command1_Click();
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(page->List(p)->count(), 0);
        // Even an empty list gets its "(0)" heading after a rebuild.
        EXPECT_EQ(page->title[p]->text(), QString("Port %1(0)").arg(p + 1));
    }
}

TEST_F(DynamicMacPage, RefreshShowsTheCountAndLeavesTheLists) {
    st.DynamicMacCount = 12;
    st.RefreshCountdown = 0;
    page->Refresh();
    EXPECT_EQ(page->MACAmount->text(), "12");
    EXPECT_EQ(page->Port1_list->count(), 0) << "lists change only on Refresh List";
    EXPECT_EQ(page->title[0]->text(), "Port 1");
    // Refresh neither needs nor resets the countdown.
    EXPECT_EQ(st.RefreshCountdown, 0);
}

// Ports 5 to 7 and slot 8 are left out, so five entries are listed: two under Port 1, one under
// Port 3 and two under Port 5, each in slot order.
TEST_F(DynamicMacPage, EntriesGoToTheirPortsInTableOrder) {
    Entry(0, 4, 55, "00:1A:2B:3C:4D:5E");
    Entry(1, 0, 0, "01:02:03:04:05:06");
    Entry(2, 5, 3, "AA:AA:AA:AA:AA:05");  // ports 5 to 7 are not listed
    Entry(3, 4, 3, "00:00:00:00:00:04");
    Entry(4, 6, 3, "AA:AA:AA:AA:AA:06");
    Entry(5, 7, 3, "AA:AA:AA:AA:AA:07");
    Entry(6, 2, 12, "0C:0C:0C:0C:0C:0C");
    Entry(7, 0, 15, "FF:FF:FF:FF:FF:FF");
    // Count 8 covers slots 0 to 7, so slot 8 is never read.
    Entry(8, 3, 1, "should not be listed: beyond the count");
    st.DynamicMacCount = 8;
    page->Command1_Click();

    EXPECT_EQ(Items(page->Port1_list),
              QStringList({"(FID 00) 01:02:03:04:05:06", "(FID 15) FF:FF:FF:FF:FF:FF"}));
    EXPECT_EQ(Items(page->Port2_list), QStringList());
    EXPECT_EQ(Items(page->Port3_list), QStringList({"(FID 12) 0C:0C:0C:0C:0C:0C"}));
    EXPECT_EQ(Items(page->Port4_list), QStringList());
    EXPECT_EQ(Items(page->Port5_list),
              QStringList({"(FID 55) 00:1A:2B:3C:4D:5E", "(FID 03) 00:00:00:00:00:04"}));
    const char* headings[] = {"Port 1(2)", "Port 2(0)", "Port 3(1)", "Port 4(0)", "Port 5(2)"};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(page->title[p]->text(), headings[p]);
    EXPECT_TRUE(page->cutShort->isHidden());
}

// A slot never written has port 0, FID 0 and an empty address, so it shows as "(FID 00) " with a
// trailing space.
TEST_F(DynamicMacPage, UnfilledEntryIsListedUnderPortOneWithoutAddress) {
    st.DynamicMacCount = 1;
    page->Command1_Click();
    EXPECT_EQ(Items(page->Port1_list), QStringList({"(FID 00) "}));
}

// The real button is clicked twice, and the second click must rebuild the lists rather than append
// to them.
TEST_F(DynamicMacPage, SecondClickGivesTheSameLists) {
    Entry(0, 1, 2, "00:00:00:00:00:01");
    Entry(1, 1, 2, "00:00:00:00:00:02");
    st.DynamicMacCount = 2;
    page->Command1->click();
    const QStringList first = Items(page->Port2_list);
    page->Command1->click();
    EXPECT_EQ(Items(page->Port2_list), first);
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(page->title[1]->text(), "Port 2(2)");
}

TEST_F(DynamicMacPage, CountAboveTheTableListsTheFirst1025AndSaysSo) {
    // Ports cycle with i % 5 and FIDs with i % 16, and the last two address bytes hold i in hex.
    // Slot 1024 therefore lands under Port 5 as "(FID 00) ...04:00", and Port 1 gets slots 0, 5,
    // ..., 1020, which makes 205.
    for (int i = 0; i < kDynamicMacCapacity; ++i) {
        Entry(i, static_cast<int16_t>(i % 5), static_cast<int16_t>(i % 16),
              QString("00:00:00:00:%1:%2")
                  .arg(i / 256, 2, 16, QChar('0'))
                  .arg(i % 256, 2, 16, QChar('0'))
                  .toUpper()
                  .toStdString()
                  .c_str());
    }
    st.DynamicMacCount = 4000;
    page->Refresh();
    EXPECT_EQ(page->MACAmount->text(), "4000");
    page->Command1_Click();
    int listed = 0;
    for (int p = 0; p < 5; ++p) listed += page->List(p)->count();
    EXPECT_EQ(listed, kDynamicMacCapacity);
    EXPECT_EQ(page->Port5_list->item(page->Port5_list->count() - 1)->text(),
              "(FID 00) 00:00:00:00:04:00");
    EXPECT_EQ(page->title[0]->text(), "Port 1(205)");
    EXPECT_FALSE(page->cutShort->isHidden());
    EXPECT_EQ(page->cutShort->text(), "Showing the first 1025 of 4000 addresses");

    // Back within the table: the note goes away.
    st.DynamicMacCount = 1025;
    page->Command1_Click();
    EXPECT_TRUE(page->cutShort->isHidden());
    listed = 0;
    for (int p = 0; p < 5; ++p) listed += page->List(p)->count();
    EXPECT_EQ(listed, 1025);
}

// A negative count lists nothing.
TEST_F(DynamicMacPage, NegativeCountListsNothing) {
    st.DynamicMacCount = -3;
    page->Command1_Click();
    for (int p = 0; p < 5; ++p) EXPECT_EQ(page->List(p)->count(), 0);
}

}  // namespace
}  // namespace sw
