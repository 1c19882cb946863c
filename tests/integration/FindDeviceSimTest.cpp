// Tools › Find Device against the simulated switch: the window lists the switch's learned table
// with ports while another page is on show, and the link returns to the poll cycle between reads.
#include <QAction>
#include <QImage>
#include <algorithm>
#include <set>

#include "AppSim.h"
#include "SimCore.h"
#include "mac/MacAddress.h"
#include "mac/VendorRegistry.h"
#include "tools/FindDevice.h"

namespace sw::test {

namespace {

using Row = std::pair<std::string, int>;  // address, port value

std::vector<Row> Rows(const std::vector<LearnedDevice>& devices) {
    std::vector<Row> out;
    for (const LearnedDevice& d : devices) out.emplace_back(d.address, d.port);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Row> Rows(const sim::DynamicMacTable& table) {
    std::vector<Row> out;
    for (const sim::MacEntry& e : table.Entries()) {
        uint64_t mac = 0;
        for (uint8_t b : e.mac) mac = mac << 8 | b;
        out.emplace_back(FormatMac(mac), e.port);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

class FindDeviceWithSimulator : public AppSim {
protected:
    static constexpr uint32_t kSeed = 7;
    std::vector<std::string> SimArgs() override { return {"--seed", std::to_string(kSeed)}; }

    // The simulator's table as it may be now: one station ages out or comes back every ten
    // seconds of the simulator's life.
    std::vector<std::vector<Row>> PossibleTables() {
        std::vector<std::vector<Row>> out;
        sim::SimCore model(kSeed);
        for (int k = 0; k < 12; ++k) {
            out.push_back(Rows(model.MacTable()));
            model.MacTable().Advance(10.0);
        }
        return out;
    }
    bool WaitRead(FindDevice& w) {
        return RunUntil([&] { return w.summary->text().contains("read at"); }, 10000);
    }
};

TEST_F(FindDeviceWithSimulator, ListsTheLearnedTableWithPortsWhileTheOverviewKeepsPolling) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    ASSERT_EQ(st->CurrentPage, 0);
    window->findDeviceAction->trigger();
    ASSERT_TRUE(window->findDevice);
    FindDevice& w = *window->findDevice;
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(WaitRead(w)) << w.summary->text().toStdString();

    const auto tables = PossibleTables();
    std::vector<Row> shown;
    bool found = false;
    for (int attempt = 0; attempt < 5 && !found; ++attempt) {
        shown = Rows(w.Listed());
        found = std::find(tables.begin(), tables.end(), shown) != tables.end();
        if (!found) RunUntil([] { return false; }, 1000);  // the next read
    }
    ASSERT_TRUE(found) << "listed " << shown.size() << ", the table had " << tables[0].size();
    EXPECT_GE(shown.size(), 40u);
    EXPECT_EQ(w.summary->text().left(w.summary->text().indexOf(',')),
              QString("%1 learned addresses").arg(shown.size()));
    // Every front port but 5 (nothing plugged in) has devices; the switch's own address is on
    // none of them.
    std::set<int> ports;
    for (const Row& r : shown) ports.insert(r.second);
    EXPECT_EQ(ports, (std::set<int>{0, 1, 2, 3, 5}));

    // Vendors from the installed registry, when there is one: the window starts reading it when
    // it opens and fills the column in once it has.
    const auto vendors = SharedVendorRegistry().get();
    ASSERT_TRUE(RunUntil([&] { return !w.vendorNote->text().contains("reading"); }, 5000));
    for (const LearnedDevice& d : w.Listed())
        EXPECT_EQ(d.vendor, vendors->Lookup(d.mac)) << d.address;

    // The Overview is still filled by complete poll cycles between the reads of the table.
    std::set<int> stepsSeen;
    RunUntil(
        [&] {
            stepsSeen.insert(st->CommsStep);
            return false;
        },
        1500);
    for (int step : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15})
        EXPECT_TRUE(stepsSeen.count(step)) << step;

    // Searching: part of an address in another notation.
    w.search->setText("001b.21");
    const auto matching = w.Listed();
    ASSERT_FALSE(matching.empty());
    size_t expected = 0;
    for (const Row& r : shown) expected += r.first.rfind("00:1B:21", 0) == 0;
    EXPECT_EQ(matching.size(), expected);
    for (const LearnedDevice& d : matching) EXPECT_EQ(d.address.substr(0, 8), "00:1B:21");
    w.search->clear();

    const char* shot = std::getenv("FIND_DEVICE_SHOT");
    if (shot) w.grab().save(shot);

    // Closed: the link stays on the poll cycle.
    w.close();
    RunUntil([this] { return st->CommsStep != 15; }, 2000);
    stepsSeen.clear();
    RunUntil(
        [&] {
            stepsSeen.insert(st->CommsStep);
            return false;
        },
        1500);
    EXPECT_FALSE(stepsSeen.count(15));
    EXPECT_TRUE(stepsSeen.count(10));
}

}  // namespace sw::test
