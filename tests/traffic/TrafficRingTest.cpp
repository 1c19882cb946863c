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

// Records come back as they went in, whatever their sizes, while the shared buffer of their
// bytes wraps around and grows: every field, the summary and the line.
TEST(TrafficRingTest, RecordsComeBackAsPushedWhileTheirBytesWrapAndTheBufferGrows) {
    std::vector<TrafficRecord> pushed;
    for (int n = 0; n < 60; ++n) {
        LinkMessage m;
        m.time = std::chrono::system_clock::time_point(
            std::chrono::microseconds(1700000000123456 + n * 7919));
        m.outgoing = n % 2 == 0;
        // Sizes from none to an overlong burst's kept beginning, in an order that makes the
        // buffer wrap inside a message and grow while it holds wrapped bytes.
        const size_t sizes[] = {8, 0, 2500, 1, 37, kShownOverlongBytes, 5, 1800, 3000};
        m.bytes.resize(sizes[n % 9]);
        for (size_t i = 0; i < m.bytes.size(); ++i) m.bytes[i] = static_cast<char>(n * 31 + i);
        if (n % 9 == 0) m.bytes = std::string("\x01\x03\x00\x7D\x00\x01\x15\xD2", 8);
        m.length = n % 9 == 5 ? 900 : m.bytes.size();
        m.verdict = static_cast<LinkVerdict>(n % 9);
        m.step = n % 13;
        m.block = n;
        m.blocks = 1000 + n;
        pushed.push_back(MakeRecord(m));
    }
    TrafficRing ring(7);
    for (size_t n = 0; n < pushed.size(); ++n) {
        ring.Push(pushed[n]);
        if (n % 11 == 10) ring.DropOldest(3);
        const size_t first = n + 1 - ring.Size();
        for (size_t i = 0; i < ring.Size(); ++i) {
            const TrafficRecord got = ring.At(i), &want = pushed[first + i];
            ASSERT_EQ(got.message.bytes, want.message.bytes) << n << " " << i;
            EXPECT_EQ(got.message.time, want.message.time);
            EXPECT_EQ(got.message.outgoing, want.message.outgoing);
            EXPECT_EQ(got.message.length, want.message.length);
            EXPECT_EQ(got.message.verdict, want.message.verdict);
            EXPECT_EQ(got.message.step, want.message.step);
            EXPECT_EQ(got.message.block, want.message.block);
            EXPECT_EQ(got.message.blocks, want.message.blocks);
            EXPECT_EQ(got.summary, want.summary);
            EXPECT_EQ(got.error, want.error);
            EXPECT_EQ(TrafficLine(got), TrafficLine(want));
        }
    }
    // The buffer holds about what the kept messages need, not every byte ever pushed.
    size_t kept = 0;
    for (size_t i = 0; i < ring.Size(); ++i) kept += ring.At(i).message.bytes.size();
    EXPECT_LE(ring.BytesHeld(), std::max<size_t>(4096, 3 * kept));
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
