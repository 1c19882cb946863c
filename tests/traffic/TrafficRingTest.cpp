// The monitor keeps the last messages only, and hands them to a view in batches.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/QtApp.h"
#include "traffic/TrafficModel.h"

namespace sw::test {

namespace {
TrafficRecord Numbered(int n) {
    LinkMessage m;
    m.outgoing = n % 2 == 0;
    m.bytes = std::to_string(n);
    m.length = m.bytes.size();
    m.verdict = n % 3 == 0 ? LinkVerdict::CrcError : LinkVerdict::Reply;
    return MakeRecord(m);
}
std::vector<std::string> Contents(const TrafficRing& ring) {
    std::vector<std::string> out;
    for (size_t i = 0; i < ring.Size(); ++i) out.push_back(ring.At(i).message.bytes);
    return out;
}
using Strings = std::vector<std::string>;
}  // namespace

TEST(TrafficRingTest, KeepsTheNewestUpToItsCapacity) {
    TrafficRing ring(3);
    for (int n = 1; n <= 2; ++n) ring.Push(Numbered(n));
    EXPECT_EQ(Contents(ring), (Strings{"1", "2"}));
    for (int n = 3; n <= 7; ++n) ring.Push(Numbered(n));
    EXPECT_EQ(Contents(ring), (Strings{"5", "6", "7"}));
    ring.DropOldest(2);
    EXPECT_EQ(Contents(ring), (Strings{"7"}));
    ring.Push(Numbered(8));
    ring.Push(Numbered(9));
    ring.Push(Numbered(10));
    EXPECT_EQ(Contents(ring), (Strings{"8", "9", "10"}));
    ring.DropOldest(5);
    EXPECT_EQ(ring.Size(), 0u);
    ring.Push(Numbered(11));
    EXPECT_EQ(Contents(ring), (Strings{"11"}));
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    EXPECT_EQ(TrafficRing().Capacity(), 10000u);
}

// The ring takes memory as it fills and, full, holds its capacity of slots and no more.
TEST(TrafficRingTest, HoldsNoMoreSlotsThanItsCapacity) {
    for (size_t capacity : {1u, 3u, 100u, 10000u}) {
        TrafficRing ring(capacity);
        ring.Push(Numbered(1));
        EXPECT_LE(ring.SlotsHeld(), std::min<size_t>(capacity, 16)) << capacity;
        for (size_t n = 0; n < capacity + 5; ++n) ring.Push(Numbered(static_cast<int>(n)));
        EXPECT_EQ(ring.Size(), capacity);
        EXPECT_EQ(ring.SlotsHeld(), capacity) << capacity;
        EXPECT_EQ(ring.At(capacity - 1).message.bytes, std::to_string(capacity + 4));
    }
}

TEST(TrafficModelTest, BatchesDropTheOldestRowsAndAppendTheNew) {
    EnsureQApplication();
    TrafficModel model(4);
    std::vector<std::pair<int, int>> removed, inserted;  // first and last row of each signal
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int a, int b) { removed.emplace_back(a, b); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int a, int b) { inserted.emplace_back(a, b); });
    for (int n = 1; n <= 3; ++n) model.Add(Numbered(n));
    EXPECT_EQ(model.rowCount(), 0) << "shown with the next batch";
    model.Flush();
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0], std::make_pair(0, 2));

    for (int n = 4; n <= 6; ++n) model.Add(Numbered(n));
    model.Flush();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], std::make_pair(0, 1)) << "the two oldest rows made room";
    EXPECT_EQ(inserted[1], std::make_pair(1, 3));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.Record(0).message.bytes, "3");
    EXPECT_EQ(model.Record(3).message.bytes, "6");
    EXPECT_EQ(model.data(model.index(0, TrafficModel::Verdict)).toString(), "CRC error");
    EXPECT_TRUE(model.data(model.index(0, 0), TrafficModel::kErrorRole).toBool());
    EXPECT_FALSE(model.data(model.index(1, 0), TrafficModel::kErrorRole).toBool());

    // A batch larger than the ring keeps its newest records.
    for (int n = 7; n <= 16; ++n) model.Add(Numbered(n));
    model.Flush();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.Record(0).message.bytes, "13");
    EXPECT_EQ(model.Record(3).message.bytes, "16");

    // The batch timer shows what waits without being asked.
    model.Add(Numbered(17));
    QElapsedTimer t;
    t.start();
    while (model.Record(3).message.bytes != "17" && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(model.Record(3).message.bytes, "17");
}

TEST(TrafficModelTest, PauseHoldsNewLinesAndClearEmpties) {
    EnsureQApplication();
    TrafficModel model(5);
    model.Add(Numbered(1));
    model.Flush();
    model.SetPaused(true);
    for (int n = 2; n <= 4; ++n) model.Add(Numbered(n));
    model.Flush();
    EXPECT_EQ(model.rowCount(), 1) << "paused: the view stands still";
    EXPECT_EQ(model.Waiting(), 3u);
    model.SetPaused(false);
    EXPECT_EQ(model.rowCount(), 4) << "nothing was lost while paused";
    EXPECT_EQ(model.Line(3), TrafficLine(Numbered(4)));

    // Held lines are bounded like the ring.
    model.SetPaused(true);
    for (int n = 5; n <= 20; ++n) model.Add(Numbered(n));
    EXPECT_EQ(model.Waiting(), 5u);
    model.SetPaused(false);
    EXPECT_EQ(model.Record(0).message.bytes, "16");

    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Waiting(), 0u);
}

}  // namespace sw::test
