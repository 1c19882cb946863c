// The traffic monitor's table: the last messages of the line (a TrafficRing), one row each.
// Records are taken in at once but shown in batches (five times a second), so that the link
// never waits for a view; while paused they wait, at most a ring's worth, until Resume.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include "TrafficRing.h"

namespace sw {

class TrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Direction, Length, Bytes, Verdict, Summary, ColumnCount };
    static constexpr int kErrorRole = Qt::UserRole + 1;  // bool: the row tells of a fault

    explicit TrafficModel(size_t capacity = kTrafficCapacity, QObject* parent = nullptr);

    void Add(TrafficRecord record);
    // Shows what waits (the batch timer calls it; tests call it directly). Nothing while paused.
    void Flush();
    void Clear();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Messages taken in but not shown yet.
    size_t Waiting() const { return pending_.size(); }

    TrafficRecord Record(int row) const { return ring_.At(static_cast<size_t>(row)); }
    std::string Line(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static constexpr int kBatchMs = 200;
    static constexpr size_t kShownBytes = 32;  // bytes written out in the Bytes cell

private:
    TrafficRing ring_;
    std::deque<TrafficRecord> pending_;
    QTimer batch_;
    bool paused_ = false;
};

}  // namespace sw
