#include "tools/GapLineChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace sw {

// The view comes with a chart of its own: that one is used (a chart set in its place would leave
// the first one behind, never deleted).
GapLineChart::GapLineChart(const QString& title, QWidget* parent)
    : QChartView(parent), chart_(chart()), time_(new QDateTimeAxis), value_(new QValueAxis) {
    chart_->setTitle(title);
    QFont f = chart_->titleFont();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    f.setBold(true);
    chart_->setTitleFont(f);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setMargins(QMargins(4, 2, 4, 2));
    chart_->setBackgroundRoundness(0);
    chart_->legend()->setAlignment(Qt::AlignRight);
    QFont small = chart_->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    chart_->legend()->setFont(small);
    time_->setFormat("hh:mm");
    time_->setTickCount(7);
    time_->setLabelsFont(small);
    value_->setLabelFormat("%d");
    value_->setLabelsFont(small);
    value_->setRange(0, 1);
    chart_->addAxis(time_, Qt::AlignBottom);
    chart_->addAxis(value_, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing);
}

void GapLineChart::SetTitle(const QString& title) {
    if (chart_->title() != title) chart_->setTitle(title);
}

void GapLineChart::SetTimeRange(const QDateTime& from, const QDateTime& to) {
    time_->setRange(from, to);
}

void GapLineChart::SetValueTop(double top, bool tidy) {
    if (!tidy) {
        value_->setRange(0, top > 0 ? top : 1);
        value_->setTickCount(3);
        return;
    }
    // Four whole steps of 1, 2 or 5 times a power of ten, so that every tick is a whole number.
    double step = 1;
    for (double scale = 1; step * 4 < top; scale *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            step = m * scale;
            if (step * 4 >= top) break;
        }
    }
    value_->setRange(0, step * 4);
    value_->setTickCount(5);
}

void GapLineChart::SetLine(int key, const QString& name, const QColor& colour,
                           const QList<QList<QPointF>>& stretches, bool withPoints) {
    Line& line = lines_[key];
    while (line.series.size() > static_cast<size_t>(stretches.size())) {
        QLineSeries* s = line.series.back();
        chart_->removeSeries(s);
        delete s;
        line.series.pop_back();
    }
    while (line.series.size() < static_cast<size_t>(stretches.size())) {
        auto* s = new QLineSeries;
        QPen pen(colour);
        pen.setWidthF(1.5);
        s->setPen(pen);
        s->setColor(colour);
        s->setPointsVisible(withPoints);
        s->setName(name);
        chart_->addSeries(s);
        s->attachAxis(time_);
        s->attachAxis(value_);
        line.series.push_back(s);
    }
    for (size_t i = 0; i < line.series.size(); ++i) {
        line.series[i]->replace(stretches[static_cast<qsizetype>(i)]);
        // One legend entry per line.
        for (QLegendMarker* m : chart_->legend()->markers(line.series[i])) m->setVisible(i == 0);
    }
    if (line.series.empty()) lines_.erase(key);
}

int GapLineChart::Stretches(int key) const {
    auto it = lines_.find(key);
    return it == lines_.end() ? 0 : static_cast<int>(it->second.series.size());
}

QList<QPointF> GapLineChart::Points(int key, int stretch) const {
    auto it = lines_.find(key);
    if (it == lines_.end() || stretch < 0 || stretch >= static_cast<int>(it->second.series.size()))
        return {};
    return it->second.series[stretch]->points();
}

}  // namespace sw
