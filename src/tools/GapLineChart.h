// A chart of lines over a time axis where a line may have gaps: each line is a list of unbroken
// stretches, drawn in the line's colour under one legend entry. Gaps stay empty instead of being
// bridged by a straight line.
//
// The chart paints itself from the points it was given (nothing else is kept per point): a
// title on top, the value axis on the left, the time axis below, the legend on the right.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>

namespace sw {

class GapLineChart : public QWidget {
    Q_OBJECT
public:
    explicit GapLineChart(const QString& title, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const { return title_; }
    void SetTimeRange(const QDateTime& from, const QDateTime& to);
    // The value axis from 0 to `top`; when `tidy`, from 0 to at least `top` (at least 4) in four
    // whole-numbered steps.
    void SetValueTop(double top, bool tidy);
    // Line `key` as these stretches (x: milliseconds since the epoch); none removes the line.
    void SetLine(int key, const QString& name, const QColor& colour,
                 const QList<QList<QPointF>>& stretches, bool withPoints = false);

    // What is drawn (for checks): the stretches of line `key`, and the axes' ranges.
    int Stretches(int key) const;
    QList<QPointF> Points(int key, int stretch) const;
    QDateTime TimeFrom() const { return QDateTime::fromMSecsSinceEpoch(from_); }
    QDateTime TimeTo() const { return QDateTime::fromMSecsSinceEpoch(to_); }
    double ValueTop() const { return top_; }
    int ValueTicks() const { return valueTicks_; }
    // Where the point (time in milliseconds since the epoch, value) is drawn, in the chart's own
    // coordinates.
    QPointF PixelOf(const QPointF& value) const;

    QSize sizeHint() const override { return {460, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the parts go at the chart's size.
    struct Layout {
        QFont titleFont, small;
        QRect title;
        QStringList valueLabels;
        int labelWidth = 0, legendWidth = 0, textHeight = 0;
        QRectF plot;
    };
    Layout Arrange() const;
    QPointF PixelOf(const QRectF& plot, const QPointF& value) const;

    struct Line {
        QString name;
        QColor colour;
        bool withPoints = false;
        QList<QList<QPointF>> stretches;
    };
    QString title_;
    qint64 from_ = 0, to_ = 1;  // milliseconds since the epoch
    double top_ = 1;
    int valueTicks_ = 3;
    std::map<int, Line> lines_;
};

}  // namespace sw
