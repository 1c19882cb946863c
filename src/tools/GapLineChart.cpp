/*
 * Draws a time-value chart from lines stored by key, each line a list of stretches that are
 * painted as separate polylines, so gaps stay empty. The setters only store values and call
 * update(). Every paint recomputes the layout through Arrange from the current size and fonts, and
 * the public PixelOf uses the same Arrange, so the positions it reports match what is painted.
 * Points map linearly from the from_..to_ milliseconds and the 0..top_ values into the plot
 * rectangle, and the legend lists the lines in key order.
 */
#include "tools/GapLineChart.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Labels on the time axis, both ends included: as many as make whole minutes between them
// (the axis shows hours and minutes), at most seven.
int TimeTicks(qint64 spanMs) {
    // Tries 7 down to 4 labels and takes the first count whose n-1 gaps are whole minutes: a
    // 5-minute span gives 6 labels a minute apart, 15 minutes gives 6 labels 3 minutes apart, and
    // an hour gives 7 labels 10 minutes apart; a span that no count fits falls back to 7.
    for (int n = 7; n >= 4; --n)
        if (spanMs % ((n - 1) * 60000) == 0) return n;
    return 7;
}
constexpr int kMargin = 6;
constexpr int kMarker = 8;  // the legend's colour square
constexpr qreal kLineWidth = 1.5;
constexpr qreal kPointRadius = 2.5;
const QColor kBackground(Qt::white);
const QColor kGrid(0xe0, 0xe0, 0xe0);
const QColor kAxis(0x8c, 0x8c, 0x8c);
const QColor kLabel(0x40, 0x40, 0x40);
const QColor kTitle(0x30, 0x30, 0x30);

QFont Scaled(QFont f, qreal factor, bool bold) {
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

}  // namespace

GapLineChart::GapLineChart(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
    // paintEvent fills the whole widget first, so Qt need not clear the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GapLineChart::SetTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    update();
}

void GapLineChart::SetTimeRange(const QDateTime& from, const QDateTime& to) {
    from_ = from.toMSecsSinceEpoch();
    // The span is kept at least 1 ms, because PixelOf divides by it.
    to_ = std::max(to.toMSecsSinceEpoch(), from_ + 1);
    update();
}

void GapLineChart::SetValueTop(double top, bool tidy) {
    if (!tidy) {
        // A top of zero or less becomes 1, because PixelOf divides by top_; three ticks give 0,
        // the half and the top.
        top_ = top > 0 ? top : 1;
        valueTicks_ = 3;
    } else {
        // Four whole steps of 1, 2 or 5 times a power of ten, so that every tick is a whole
        // number.
        double step = 1;
        // Grows the step through 1, 2, 5, 10, 20, 50 and so on until four steps reach top: top 7
        // stops at step 2 (axis 0 to 8), top 37 at step 10 (0 to 40), and top 0 keeps step 1 (0 to
        // 4).
        for (double scale = 1; step * 4 < top; scale *= 10) {
            for (double m : {1.0, 2.0, 5.0}) {
                step = m * scale;
                if (step * 4 >= top) break;
            }
        }
        top_ = step * 4;
        valueTicks_ = 5;
    }
    update();
}

void GapLineChart::SetLine(int key, const QString& name, const QColor& colour,
                           const QList<QList<QPointF>>& stretches, bool withPoints) {
    // No stretches removes the line; the repaint happens only if there was a line to remove.
    if (stretches.isEmpty()) {
        if (lines_.erase(key)) update();
        return;
    }
    // Creates or replaces the entry; the map keeps the lines in key order, which is also the
    // drawing and legend order.
    Line& line = lines_[key];
    line.name = name;
    line.colour = colour;
    line.withPoints = withPoints;
    line.stretches = stretches;
    update();
}

int GapLineChart::Stretches(int key) const {
    auto it = lines_.find(key);
    return it == lines_.end() ? 0 : static_cast<int>(it->second.stretches.size());
}

QList<QPointF> GapLineChart::Points(int key, int stretch) const {
    auto it = lines_.find(key);
    if (it == lines_.end() || stretch < 0 || stretch >= it->second.stretches.size()) return {};
    return it->second.stretches[stretch];
}

// Works from left to right. The widest value label sets the plot's left edge, and the widest line
// name plus the marker and three margins sets the legend width, which is zero with no lines or
// only empty names. One text height is kept below the plot for the time labels and one to its
// right.
GapLineChart::Layout GapLineChart::Arrange() const {
    Layout l;
    l.titleFont = Scaled(font(), 0.9, true);
    l.small = Scaled(font(), 0.85, false);
    const QFontMetrics titleMetrics(l.titleFont), smallMetrics(l.small);
    l.title = QRect(kMargin, kMargin / 2, width() - 2 * kMargin, titleMetrics.height());
    // Value labels: whole numbers from 0 to the top.
    for (int i = 0; i < valueTicks_; ++i)
        l.valueLabels.append(QString::number(std::llround(top_ * i / (valueTicks_ - 1))));
    for (const QString& label : l.valueLabels)
        l.labelWidth = std::max(l.labelWidth, smallMetrics.horizontalAdvance(label));
    for (const auto& [key, line] : lines_)
        l.legendWidth = std::max(l.legendWidth, smallMetrics.horizontalAdvance(line.name));
    if (l.legendWidth > 0) l.legendWidth += kMarker + 3 * kMargin;
    l.textHeight = smallMetrics.height();
    l.plot = QRectF(QPointF(kMargin + l.labelWidth + kMargin, l.title.bottom() + kMargin + 2),
                    QPointF(width() - kMargin - l.legendWidth - l.textHeight,
                            height() - kMargin / 2 - l.textHeight - 4));
    return l;
}

QPointF GapLineChart::PixelOf(const QRectF& plot, const QPointF& value) const {
    const double span = static_cast<double>(to_ - from_);
    // Linear in both axes, with y measured upwards from the plot's bottom: for a plot 400 wide at
    // left 50 and a range of 300000 ms, a point 150000 ms after from_ lands at x 250.
    return QPointF(plot.left() + (value.x() - static_cast<double>(from_)) / span * plot.width(),
                   plot.bottom() - value.y() / top_ * plot.height());
}

QPointF GapLineChart::PixelOf(const QPointF& value) const { return PixelOf(Arrange().plot, value); }

void GapLineChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = Arrange();
    const QRectF& plot = l.plot;
    const QFont& small = l.small;
    const int textHeight = l.textHeight, labelWidth = l.labelWidth, legendWidth = l.legendWidth;
    const QStringList& valueLabels = l.valueLabels;

    // The title, centred on top.
    p.setFont(l.titleFont);
    p.setPen(kTitle);
    p.drawText(l.title, Qt::AlignCenter, title_);
    // A plot this small shows only the title.
    if (plot.width() < 10 || plot.height() < 10) return;
    auto toPixel = [&](const QPointF& v) { return PixelOf(plot, v); };

    // Grid, axes and their labels.
    p.setFont(small);
    for (int i = 0; i < valueTicks_; ++i) {
        const qreal y = plot.bottom() - plot.height() * i / (valueTicks_ - 1);
        p.setPen(QPen(i == 0 ? kAxis : kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kLabel);
        p.drawText(QRectF(kMargin, y - textHeight / 2.0, labelWidth, textHeight),
                   Qt::AlignRight | Qt::AlignVCenter, valueLabels[i]);
    }
    const int timeTicks = TimeTicks(to_ - from_);
    for (int i = 0; i < timeTicks; ++i) {
        const qreal x = plot.left() + plot.width() * i / (timeTicks - 1);
        p.setPen(QPen(i == 0 ? kAxis : kGrid, 1));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString label =
            QDateTime::fromMSecsSinceEpoch(from_ + (to_ - from_) * i / (timeTicks - 1))
                .toString("hh:mm");
        p.setPen(kLabel);
        p.drawText(QRectF(x - 40, plot.bottom() + 2, 80, textHeight), Qt::AlignCenter, label);
    }

    // The lines, clipped to the plot.
    p.save();
    // The clip is widened by a dot's radius on the left, top and right so that edge dots stay
    // whole, but it is not widened below the time axis.
    p.setClipRect(plot.adjusted(-kPointRadius, -kPointRadius, kPointRadius, 0));
    for (const auto& [key, line] : lines_) {
        QPen pen(line.colour, kLineWidth);
        p.setPen(pen);
        p.setBrush(line.colour);
        // The line's dot, drawn once and stamped on each of its points.
        QPixmap dot;
        QPointF dotCentre;
        if (line.withPoints) {
            const qreal ratio = devicePixelRatioF();
            // The dot is rendered at the screen's pixel ratio so that it stays sharp: its side is
            // 7 pixels at ratio 1 and 14 at ratio 2, with the centre at 3.5 logical pixels in both
            // cases.
            const int side = static_cast<int>(std::ceil((2 * kPointRadius + 2) * ratio));
            dot = QPixmap(side, side);
            dot.setDevicePixelRatio(ratio);
            dot.fill(Qt::transparent);
            dotCentre = QPointF(side / ratio / 2, side / ratio / 2);
            QPainter d(&dot);
            d.setRenderHint(QPainter::Antialiasing);
            d.setPen(pen);
            d.setBrush(line.colour);
            d.drawEllipse(dotCentre, kPointRadius, kPointRadius);
        }
        QPolygonF polyline;
        for (const QList<QPointF>& stretch : line.stretches) {
            // Each stretch is its own polyline, so nothing joins the end of one stretch to the
            // start of the next.
            polyline.resize(0);
            for (const QPointF& v : stretch) polyline.append(toPixel(v));
            p.drawPolyline(polyline);
            if (line.withPoints)
                for (const QPointF& at : polyline) p.drawPixmap(at - dotCentre, dot);
        }
    }
    p.restore();

    // The legend: one entry a line, centred beside the plot.
    if (legendWidth == 0) return;
    const int entry = textHeight + 4;
    // Only as many entries as fit the plot's height are drawn, but always at least one: a plot 100
    // high with entries 18 high shows 5, and lines beyond that in key order get no entry.
    const int shown = std::max(
        1, std::min(static_cast<int>(lines_.size()), static_cast<int>(plot.height()) / entry));
    qreal y = plot.center().y() - shown * entry / 2.0;
    const qreal x = width() - kMargin - legendWidth + kMargin;
    int n = 0;
    for (const auto& [key, line] : lines_) {
        if (n++ == shown) break;
        p.setPen(line.colour.darker(150));
        p.setBrush(line.colour);
        p.drawRect(QRectF(x, y + (entry - kMarker) / 2.0, kMarker, kMarker));
        p.setPen(kLabel);
        p.drawText(QRectF(x + kMarker + kMargin, y, legendWidth, entry),
                   Qt::AlignLeft | Qt::AlignVCenter, line.name);
        y += entry;
    }
}

}  // namespace sw
