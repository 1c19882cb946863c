/*
 * A Qt table model over a TrafficRing. Add only queues records and starts a 200 ms single-shot
 * timer. Flush then moves the whole queue into the ring as one row insertion, so views update in
 * batches. While paused, the queue keeps filling but is not flushed. Cell text is worked out from
 * the ring on demand, only for the rows a view asks for.
 */
#include "TrafficModel.h"

#include <QBrush>
#include <QColor>

#include "MessageSummary.h"

namespace sw {

namespace {
const QColor kErrorColour(192, 0, 0);
}

TrafficModel::TrafficModel(size_t capacity, QObject* parent)
    : QAbstractTableModel(parent), ring_(capacity) {
    // The timer is single-shot and is only started when it is idle. All records added within 200
    // ms of the first one are therefore shown by one Flush.
    batch_.setSingleShot(true);
    batch_.setInterval(kBatchMs);
    connect(&batch_, &QTimer::timeout, this, &TrafficModel::Flush);
}

void TrafficModel::Add(TrafficRecord record) {
    pending_.push_back(std::move(record));
    // More waiting than the ring holds: the oldest would be dropped on the way in anyway.
    if (pending_.size() > ring_.Capacity()) pending_.pop_front();
    if (!paused_ && !batch_.isActive()) batch_.start();
}

void TrafficModel::Flush() {
    if (paused_ || pending_.empty()) return;
    const size_t n = pending_.size();
    // For example, with capacity 10000, 9990 rows shown and 25 waiting, the overflow is 15, so
    // rows 0 to 14 are removed and 25 rows are inserted from row 9975.
    const size_t overflow =
        ring_.Size() + n > ring_.Capacity() ? ring_.Size() + n - ring_.Capacity() : 0;
    // The oldest rows are removed explicitly, with their own notification, before inserting.
    // Otherwise Push would drop them silently and the views' row numbers would no longer match the
    // ring.
    if (overflow > 0) {
        beginRemoveRows({}, 0, static_cast<int>(overflow) - 1);
        ring_.DropOldest(overflow);
        endRemoveRows();
    }
    const int first = static_cast<int>(ring_.Size());
    beginInsertRows({}, first, first + static_cast<int>(n) - 1);
    // Since the overflow was already removed, no Push here finds the ring full.
    for (TrafficRecord& r : pending_) ring_.Push(std::move(r));
    pending_.clear();
    endInsertRows();
}

void TrafficModel::Clear() {
    // A reset instead of a row removal, because the ring and the queue are emptied together.
    beginResetModel();
    ring_.Clear();
    pending_.clear();
    endResetModel();
}

void TrafficModel::SetPaused(bool paused) {
    paused_ = paused;
    // Resuming shows the queued records at once instead of waiting for the timer. While paused,
    // Add never starts the timer and Flush returns at once.
    if (!paused_) Flush();
}

std::string TrafficModel::Line(int row) const { return TrafficLine(Record(row)); }

int TrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ring_.Size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
    // This check keeps a stale index from a view from reading past the ring.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<size_t>(index.row());
    // The fault flag is read for every role, so colouring and kErrorRole need no message rebuilt.
    const bool error = ring_.Error(row);
    switch (role) {
        case Qt::DisplayRole: {
            // The message's text is worked out for the cells on show only.
            const LinkMessage m = ring_.Message(row);
            switch (index.column()) {
                case Time:
                    return QString::fromStdString(TimeText(m));
                case Direction:
                    return QString::fromStdString(DirectionText(m));
                case Length:
                    return static_cast<qulonglong>(m.length);
                case Bytes:
                    // The cell shows the beginning only (its tooltip, Copy and Save As have
                    // all): laying out hundreds of digits per row would make every repaint dear.
                    return QString::fromStdString(HexText(m, kShownBytes));
                case Verdict:
                    return QString::fromStdString(VerdictText(m));
                case Summary:
                    return QString::fromStdString(sw::Summary(m));
                default:
                    return {};
            }
        }
        case Qt::ToolTipRole:
            // The tooltip gives every kept byte, without the 32-byte limit of the cell.
            if (index.column() == Bytes) {
                const LinkMessage m = ring_.Message(row);
                if (!m.bytes.empty()) return QString::fromStdString(HexText(m));
            }
            return {};
        case Qt::TextAlignmentRole:
            // The length column is right-aligned so that numbers of different widths line up.
            if (index.column() == Length) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case Qt::ForegroundRole:
            // Fault rows are drawn in dark red in every column.
            if (error) return QBrush(kErrorColour);
            return {};
        case kErrorRole:
            return error;
        default:
            return {};
    }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case Time:
            return QStringLiteral("Time");
        case Direction:
            return QStringLiteral("Dir");
        case Length:
            return QStringLiteral("Length");
        case Bytes:
            return QStringLiteral("Bytes");
        case Verdict:
            return QStringLiteral("Verdict");
        case Summary:
            return QStringLiteral("Meaning");
        default:
            return {};
    }
}

}  // namespace sw
