// A chart of lines over a time axis where a line may have gaps: each line is drawn as one series
// per unbroken stretch, all in the line's colour, under one legend entry. Gaps stay empty
// instead of being bridged by a straight line.
#pragma once

#include <QChartView>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <map>
#include <vector>

class QChart;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace sw {

class GapLineChart : public QChartView {
    Q_OBJECT
public:
    explicit GapLineChart(const QString& title, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetTimeRange(const QDateTime& from, const QDateTime& to);
    // The value axis from 0 to `top`; when `tidy`, from 0 to at least `top` (at least 4) in four
    // whole-numbered steps.
    void SetValueTop(double top, bool tidy);
    // Line `key` as these stretches (x: milliseconds since the epoch); none removes the line.
    void SetLine(int key, const QString& name, const QColor& colour,
                 const QList<QList<QPointF>>& stretches, bool withPoints = false);

    // What is drawn (for checks): series of line `key`, and the axes' ranges.
    int Stretches(int key) const;
    QList<QPointF> Points(int key, int stretch) const;
    QDateTimeAxis* TimeAxis() const { return time_; }
    QValueAxis* ValueAxis() const { return value_; }

private:
    struct Line {
        std::vector<QLineSeries*> series;
    };
    QChart* chart_;
    QDateTimeAxis* time_;
    QValueAxis* value_;
    std::map<int, Line> lines_;
};

}  // namespace sw
