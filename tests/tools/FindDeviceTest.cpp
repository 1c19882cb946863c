// The Find Device window on a hand-filled table: what it lists before and after a read, the
// search, sorting, and the CSV export of what is listed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "mac/VendorRegistry.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"
#include "tools/FindDevice.h"

namespace sw::test {
namespace {

class FindDeviceTest : public ::testing::Test {
protected:
    SwitchState st;
    FakeDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<FindDevice> w;

    void SetUp() override {
        EnsureQApplication();
        st.AppPath = dir.path().toStdString();
        Add("00:1B:21:3C:4D:5E", 2, 0);
        Add("B8:27:EB:00:00:01", 0, 0);
        Add("3C:52:82:01:02:03", 0, 0);
        w = std::make_unique<FindDevice>(st, dialogs);
        SharedVendorRegistry().wait();
    }
    void Add(const char* address, int port, int fid) {
        DynamicMacEntry& e = st.DynamicMacList[st.DynamicMacCount++];
        e.Address = address;
        e.Port = static_cast<int16_t>(port);
        e.Fid = static_cast<int16_t>(fid);
    }
    std::vector<std::string> Addresses() const {
        std::vector<std::string> out;
        for (const LearnedDevice& d : w->Listed()) out.push_back(d.address);
        return out;
    }
};

TEST_F(FindDeviceTest, ListsNothingUntilATableHasBeenRead) {
    w->show();
    EXPECT_TRUE(Addresses().empty());
    EXPECT_EQ(w->summary->text(), "Reading the switch's learned addresses\u2026");
    w->TableRead();
    EXPECT_EQ(Addresses().size(), 3u);
    EXPECT_TRUE(w->summary->text().startsWith("3 learned addresses, read at "));
}

TEST_F(FindDeviceTest, SortsByPortFirstAndByAnyColumnOnRequest) {
    w->show();
    w->TableRead();
    // Port order, the table's order within a port.
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"B8:27:EB:00:00:01", "3C:52:82:01:02:03",
                                                     "00:1B:21:3C:4D:5E"}));
    w->table->sortByColumn(FindDevice::kAddressColumn, Qt::AscendingOrder);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"00:1B:21:3C:4D:5E", "3C:52:82:01:02:03",
                                                     "B8:27:EB:00:00:01"}));
    w->table->sortByColumn(FindDevice::kAddressColumn, Qt::DescendingOrder);
    EXPECT_EQ(Addresses().front(), "B8:27:EB:00:00:01");

    // A new read that changes nothing keeps the selection; one that changes the table keeps the
    // selected device selected.
    w->table->selectRow(1);
    w->TableRead();
    Add("00:1B:21:00:00:01", 4, 0);
    w->TableRead();
    const auto rows = w->table->selectionModel()->selectedRows(FindDevice::kAddressColumn);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().data().toString(), "3C:52:82:01:02:03");
}

TEST_F(FindDeviceTest, SearchNarrowsTheListAndTheSummarySaysHowMany) {
    w->show();
    w->TableRead();
    w->search->setText("3c-52");
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"3C:52:82:01:02:03"}));
    EXPECT_TRUE(w->summary->text().startsWith("1 of 3 learned addresses match"));
    w->search->setText("4d5e");
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"00:1B:21:3C:4D:5E"}));
    w->search->setText("no such thing");
    EXPECT_TRUE(Addresses().empty());
    w->search->clear();
    EXPECT_EQ(Addresses().size(), 3u);
}

TEST_F(FindDeviceTest, ExportWritesTheListedRowsAsCsv) {
    w->show();
    w->TableRead();
    w->search->setText("00:1b:21");
    const QString path = dir.filePath("found");
    dialogs.files.push_back({true, path.toStdString(), "found"});
    w->ExportCsv();
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_EQ(dialogs.fileAsks[0].title, "Export Learned Addresses");
    QFile f(path + ".csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    ASSERT_EQ(lines.size(), 3);  // heading, one device, the empty rest after the last line end
    EXPECT_EQ(lines[0], "MAC Address,Vendor,Port,FID,VLAN");
    EXPECT_TRUE(lines[1].startsWith("00:1B:21:3C:4D:5E,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",3,0,")) << lines[1].toStdString();

    // Exporting again to the same name asks first; "No" leaves the file alone.
    dialogs.files.push_back({true, (path + ".csv").toStdString(), "found.csv"});
    dialogs.answers.push_back(Answer::No);
    w->search->clear();
    w->ExportCsv();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "found.csv already exists, Overwrite?");
    f.seek(0);
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count("\r\n"), 2);

    // A folder that does not exist: a message, nothing written.
    dialogs.files.push_back({true, dir.filePath("gone/x.csv").toStdString(), "x.csv"});
    w->ExportCsv();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, "x.csv could not be saved.");
}

}  // namespace
}  // namespace sw::test
