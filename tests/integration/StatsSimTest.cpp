// The statistics pages against the simulated switch: the Dynamic MAC page lists what the switch
// has learned, port by port, and the MIB Counters page accumulates the switch's traffic.

#include <QStringList>
#include <array>

#include "AppSim.h"
#include "SimCore.h"
#include "pages/frmDynamicMAC.h"
#include "pages/frmMIBCounters.h"
#include "state/Bits.h"

namespace sw::test {

namespace {

constexpr int kMibTab = 4, kDynamicMacTab = 6;

// What the Dynamic MAC page shows: the five lists and the count.
struct Listing {
    std::array<QStringList, 5> ports;
    QString count;
    bool operator==(const Listing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listing& l) {
    out << "count " << l.count.toStdString();
    for (int p = 0; p < 5; ++p)
        out << "\n  port " << p + 1 << ": " << l.ports[p].join(", ").toStdString();
    return out;
}

// The listing a table of learned addresses should give: the controller's own address is on
// none of the five ports, every other entry under its port in table order.
Listing Expected(const sim::DynamicMacTable& table) {
    Listing l;
    l.count = QString::number(table.Entries().size());
    for (const sim::MacEntry& e : table.Entries()) {
        if (e.port < 0 || e.port > 4) continue;
        QStringList bytes;
        for (uint8_t b : e.mac) bytes << QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
        l.ports[e.port] << QString("(FID %1) ").arg(e.own ? 55 : e.fid, 2, 10, QChar('0')) +
                               bytes.join(":");
    }
    return l;
}

}  // namespace

class StatsWithSimulator : public AppSim {
protected:
    static constexpr uint32_t kSeed = 7;
    std::vector<std::string> SimArgs() override { return {"--seed", std::to_string(kSeed)}; }

    Listing Shown() const {
        Listing l;
        for (int p = 0; p < 5; ++p) {
            QListWidget* list = window->dynamicMac->List(p);
            for (int i = 0; i < list->count(); ++i) l.ports[p] << list->item(i)->text();
        }
        l.count = window->dynamicMac->MACAmount->text();
        return l;
    }
    // Until the link has read the whole table once more.
    bool WaitTablePass() {
        RunUntil([this] { return st->DynamicMacOffset != 0; }, 2000);
        return RunUntil([this] { return st->DynamicMacOffset == 0 && st->CommsStep == 15; }, 5000);
    }
    // Clicks "Refresh List" after fresh table reads until the page shows one of the simulator's
    // possible tables, models[from] onward; returns its index, or -1.
    int RefreshUntilListed(std::vector<sim::SimCore>& models, int from) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!WaitTablePass()) continue;
            window->dynamicMac->Command1_Click();
            const Listing shown = Shown();
            for (int k = from; k < static_cast<int>(models.size()); ++k)
                if (shown == Expected(models[k].MacTable())) return k;
        }
        return -1;
    }

    int64_t Cell(int port, int index) const {
        return window->mibCounters->Cells(port)[index]->text().toLongLong();
    }
    std::vector<QString> AllCells() const {
        std::vector<QString> cells;
        for (int p = 0; p < 5; ++p)
            for (QLabel* c : window->mibCounters->Cells(p)) cells.push_back(c->text());
        return cells;
    }
};

TEST_F(StatsWithSimulator, DynamicMacListsTheLearnedAddressesUnderTheirPorts) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    window->SSTab1->setCurrentIndex(kDynamicMacTab);
    ASSERT_EQ(st->CurrentPage, kDynamicMacTab);
    frmDynamicMAC& page = *window->dynamicMac;
    ASSERT_TRUE(RunUntil(
        [&] { return !page.MACAmount->text().isEmpty() && page.MACAmount->text() != "NONE"; },
        5000))
        << page.MACAmount->text().toStdString();

    // The simulator's table as it may be now: now and then one station ages out or comes back,
    // once every ten seconds of the simulator's life.
    std::vector<sim::SimCore> models(1, sim::SimCore(kSeed));
    for (int k = 1; k < 10; ++k) {
        models.push_back(models.back());
        models.back().MacTable().Advance(10.0);
    }
    int k = RefreshUntilListed(models, 0);
    ASSERT_GE(k, 0) << "shown:\n"
                    << Shown() << "\nthe simulator's table at start:\n"
                    << Expected(models[0].MacTable());
    const Listing listed = Shown();
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(page.title[p]->text(),
                  QString("Port %1(%2)").arg(p + 1).arg(listed.ports[p].size()));
    }
    EXPECT_GT(listed.ports[0].size(), 0);
    EXPECT_TRUE(listed.ports[4].isEmpty());  // nothing is plugged into port 5

    // Port 4 switched off: the switch forgets what it learned there.
    ASSERT_FALSE(listed.ports[3].isEmpty());
    const int control4 = 29 + 16 * 3;
    const int value = sim->Registers()[control4] | 0x08;
    ASSERT_EQ(sim->Command("set " + std::to_string(control4) + " " + std::to_string(value))
                  .rfind("OK", 0),
              0u);
    for (auto& m : models) m.Set(control4, static_cast<uint16_t>(value));
    k = RefreshUntilListed(models, k);
    ASSERT_GE(k, 0) << "shown:\n" << Shown();
    EXPECT_TRUE(Shown().ports[3].isEmpty());
    EXPECT_EQ(page.title[3]->text(), "Port 4(0)");

    // Leaving the page ends the table reads: the ordinary poll cycle goes on.
    window->SSTab1->setCurrentIndex(0);
    ASSERT_TRUE(RunUntil([this] { return st->CommsStep >= 0 && st->CommsStep <= 10; }, 3000))
        << st->CommsStep;
    bool tableRead = false;
    RunUntil(
        [&] {
            tableRead = tableRead || st->CommsStep == 15;
            return false;
        },
        1500);
    EXPECT_FALSE(tableRead);
    EXPECT_TRUE(WaitFreshCycle());
}

TEST_F(StatsWithSimulator, MibCountsGrowWithTheTraffic) {
    ASSERT_TRUE(WaitOnline());
    window->SSTab1->setCurrentIndex(kMibTab);
    ASSERT_TRUE(WaitFreshCycle());
    const std::vector<int> regs = sim->Registers();
    ASSERT_EQ(regs.size(), 301u);

    // Bytes received (counters 0 and 1) and sent (20 and 21) per port.
    auto bytes = [this](std::array<int64_t, 5>& rx, std::array<int64_t, 5>& tx) {
        for (int p = 0; p < 5; ++p) {
            rx[p] = Cell(p, 0) + Cell(p, 1);
            tx[p] = Cell(p, 20) + Cell(p, 21);
        }
    };
    std::array<int64_t, 5> rx0{}, tx0{}, rx1{}, tx1{};
    bytes(rx0, tx0);
    const auto t0 = std::chrono::steady_clock::now();
    RunUntil([] { return false; }, 3000);
    ASSERT_TRUE(WaitFreshCycle());
    bytes(rx1, tx1);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    for (int p = 0; p < 5; ++p) {
        const int link = regs[30 + 16 * p];
        if (!(link & 0x20)) {  // no link: nothing passes
            EXPECT_EQ(rx1[p], 0) << "port " << p + 1;
            EXPECT_EQ(tx1[p], 0) << "port " << p + 1;
            continue;
        }
        // More bytes, but no more than the line can carry (with a poll cycle's slack).
        const double lineBytesPerSecond = (link & 0x0C) ? 12.5e6 : 1.25e6;
        const double most = lineBytesPerSecond * (seconds + 2);
        EXPECT_GT(rx1[p], rx0[p]) << "port " << p + 1;
        EXPECT_GT(tx1[p], tx0[p]) << "port " << p + 1;
        EXPECT_LT(rx1[p] - rx0[p], most) << "port " << p + 1;
        EXPECT_LT(tx1[p] - tx0[p], most) << "port " << p + 1;
    }
    for (const QString& cell : AllCells()) {
        ASSERT_EQ(cell.size(), 16) << cell.toStdString();
        ASSERT_TRUE(std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.isDigit(); }))
            << cell.toStdString();
    }
}

TEST_F(StatsWithSimulator, ClearCountersStartsEveryCellFromZero) {
    ASSERT_TRUE(WaitOnline());
    window->SSTab1->setCurrentIndex(kMibTab);
    ASSERT_TRUE(WaitFreshCycle());

    // The switch stops: no more traffic, so the counts stand still.
    const int status = sim->Registers()[1];
    ASSERT_EQ(sim->Command("set 1 " + std::to_string(status & ~1)).rfind("OK", 0), 0u);
    ASSERT_TRUE(RunUntil([this] { return !TestBit(st->SettingsImage[1], 0); }, 5000));
    ASSERT_TRUE(WaitFreshCycle());
    ASSERT_TRUE(WaitFreshCycle());
    const std::vector<QString> standing = AllCells();
    ASSERT_TRUE(WaitFreshCycle());
    ASSERT_EQ(AllCells(), standing);
    ASSERT_GT(Cell(0, 0), 0);

    frmMIBCounters& page = *window->mibCounters;
    ASSERT_TRUE(page.Command1->isEnabled());
    page.Command1->click();
    ASSERT_TRUE(WaitFreshCycle());
    const std::vector<QString> zeros(standing.size(), QString(16, '0'));
    EXPECT_EQ(AllCells(), zeros);
}

TEST_F(StatsWithSimulator, LeavingDynamicMacForRateLimitResumesThePollCycle) {
    ASSERT_TRUE(WaitOnline());
    window->SSTab1->setCurrentIndex(kDynamicMacTab);
    ASSERT_TRUE(WaitTablePass());
    window->SSTab1->setCurrentIndex(2);
    ASSERT_EQ(st->CurrentPage, 2);
    EXPECT_TRUE(RunUntil([this] { return st->CommsStep >= 0 && st->CommsStep <= 10; }, 3000))
        << st->CommsStep;
    EXPECT_TRUE(WaitFreshCycle());
}

}  // namespace sw::test
