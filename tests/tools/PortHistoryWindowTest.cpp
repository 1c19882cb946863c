// The Port History window over a history filled by hand: the rising-errors list, the charts and
// their gaps, the period chooser and both exports.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "model/HistoryCsv.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"
#include "tools/GapLineChart.h"
#include "tools/PortHistoryWindow.h"

namespace sw::test {
namespace {

using namespace std::chrono_literals;

// Fixture whose clock, fake dialogs, history and sample are shared by Feed and Open. The sample is
// reused, so its error counters keep the totals of every earlier Feed call.
class PortHistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(dir.isValid());
        sample.current = true;
        // The sample starts at the clock's time, and Feed then moves both forward together.
        sample.time = clock.now;
    }
    // Seconds of samples ending at the clock's time; each second adds `crc` CRC errors on port 2.
    void Feed(int seconds, int tx, double crc = 0) {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before each sample, so the first sample of a call lies one second
            // after the call began.
            clock.Advance(1000ms);
            sample.time = clock.now;
            sample.txLoad.fill(tx);
            // Receive load is half the transmit load, rounded down by integer division: 70 gives
            // 35.
            sample.rxLoad.fill(tx / 2);
            // Index 1 is port 2. The counter is a running total, so 30 seconds with crc 2 take it
            // from 2 at the first sample to 60 at the last.
            sample.errorCounts[1][0] += crc;
            history.Add(sample);
        }
    }
    std::unique_ptr<PortHistoryWindow> Open() {
        auto w =
            std::make_unique<PortHistoryWindow>(history, clock, dialogs, dir.path().toStdString());
        // Refresh fills the list and the charts before the test reads them. History added later
        // needs another Refresh.
        w->Refresh();
        return w;
    }
    std::string Read(const std::string& path) {
        // Binary mode keeps the bytes exact, so the CSV compares byte for byte.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeDialogs dialogs;
    PortHistory history;
    HistorySample sample;
};

TEST_F(PortHistoryWindowTest, ListsRisingErrorsAndSaysNoneWhenQuiet) {
    Feed(30, 10, 2);
    auto w = Open();
    ASSERT_EQ(w->rising->count(), 1);
    // The counter went from 2 at the first sample to 60 at the last, a rise of 58.
    EXPECT_EQ(w->rising->item(0)->text().toStdString(), "Port 2: RxCRCError +58");
    EXPECT_EQ(w->risingHeading->text().toStdString(), "Rising errors in the last five minutes:");
    EXPECT_EQ(w->errorCharts[1]->Stretches(PortHistoryWindow::kErrorLine + 0), 1);
    EXPECT_EQ(w->errorCharts[0]->Stretches(PortHistoryWindow::kErrorLine + 0), 0)
        << "a counter that did not rise has no line";

    // Three hundred quiet seconds push every rise out of the five-minute window.
    Feed(300, 10);
    w->Refresh();
    EXPECT_EQ(w->rising->count(), 0);
    EXPECT_EQ(w->risingHeading->text().toStdString(),
              "Rising errors in the last five minutes: none");
}

TEST_F(PortHistoryWindowTest, LoadChartsBreakAtGapsAndFollowThePeriod) {
    Feed(120, 40);
    clock.Advance(30s);  // offline
    // The 30 seconds skipped with no sample split the data into two stretches.
    Feed(60, 70);
    auto w = Open();
    GapLineChart* load = w->loadCharts[3];
    ASSERT_EQ(load->Stretches(PortHistoryWindow::kTxLine), 2);
    // The 60-minute view draws one point for every ten seconds.
    EXPECT_EQ(load->Points(PortHistoryWindow::kTxLine, 0).size(), 120 / 10);
    EXPECT_EQ(load->Points(PortHistoryWindow::kTxLine, 1).size(), 60 / 10);
    EXPECT_EQ(load->Points(PortHistoryWindow::kTxLine, 1).front().y(), 70);
    EXPECT_EQ(load->Points(PortHistoryWindow::kRxLine, 1).front().y(), 35);
    // The chart's end time is the clock's time as a QDateTime, in milliseconds since the epoch.
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now.time_since_epoch())
            .count());
    EXPECT_EQ(load->TimeTo(), to);
    EXPECT_EQ(load->TimeFrom(), to.addSecs(-3600));
    EXPECT_EQ(w->errorCharts[3]->TimeFrom(), to.addSecs(-3600)) << "one time axis";

    // Index 0 is five minutes and index 1 is fifteen (900 s). Changing the index redraws the
    // charts without a Refresh call.
    w->period->setCurrentIndex(0);  // 5 min
    EXPECT_EQ(w->Period(), 5min);
    EXPECT_EQ(load->TimeFrom(), to.addSecs(-300));
    w->period->setCurrentIndex(1);
    EXPECT_EQ(load->TimeFrom(), to.addSecs(-900));
    // Samples lie at 1..120 s and 151..210 s after the start, and now becomes 480 s. The window
    // therefore covers 180..480 s: that holds the 31 samples from 180 to 210 inclusive, and the
    // first stretch drops out.
    clock.Advance(4min + 30s);  // the last sample was 4 min 30 s ago
    w->period->setCurrentIndex(0);
    ASSERT_EQ(load->Stretches(PortHistoryWindow::kTxLine), 1);
    EXPECT_EQ(load->Points(PortHistoryWindow::kTxLine, 0).size(), 60 - 30 + 1)
        << "only what lies in the last five minutes";
}

TEST_F(PortHistoryWindowTest, ExportsTheShownPeriodAsCsv) {
    Feed(600, 20, 1);
    auto w = Open();
    w->period->setCurrentIndex(0);
    const std::string path = dir.filePath("h.csv").toStdString();
    // The queued entry answers the next file dialog with this path and name.
    dialogs.files.push_back({true, path, "h.csv"});
    w->ExportCsv();
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_TRUE(dialogs.fileAsks[0].save);
    EXPECT_EQ(dialogs.fileAsks[0].filter, "*.csv");
    // The file holds exactly what HistoryCsv gives for the five minutes shown.
    EXPECT_EQ(Read(path), HistoryCsv(history, clock.now - 5min, clock.now));
    EXPECT_TRUE(dialogs.boxes.empty());

    // An existing file is replaced only when the user agrees.
    Feed(5, 99);
    dialogs.files.push_back({true, path, "h.csv"});
    dialogs.answers.push_back(Answer::No);
    const std::string before = Read(path);
    w->ExportCsv();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "h.csv already exists. Do you want to replace it?");
    EXPECT_EQ(Read(path), before);
    // With no answer queued, this export asks again (the box count reaches two) and replaces the
    // file.
    dialogs.files.push_back({true, path, "h.csv"});
    w->ExportCsv();
    EXPECT_NE(Read(path), before);

    // Cancelled: nothing written, nothing asked.
    w->ExportCsv();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(PortHistoryWindowTest, ExportsThePictureAndReportsAFileItCannotWrite) {
    Feed(90, 55, 3);
    auto w = Open();
    // At this size the window shows only part of what the picture must hold.
    w->resize(1000, 900);
    const std::string path = dir.filePath("h.png").toStdString();
    dialogs.files.push_back({true, path, "h.png"});
    w->ExportPng();
    QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.height(), 5 * 150) << "all five ports, not only what the window shows";

    // A path inside a folder that does not exist cannot be written.
    const std::string nowhere = dir.filePath("missing/h.png").toStdString();
    dialogs.files.push_back({true, nowhere, "h.png"});
    w->ExportPng();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Cannot write " + nowhere);
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
}

}  // namespace
}  // namespace sw::test
