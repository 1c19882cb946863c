// The chart paints its lines where their points are, leaves the gaps between stretches empty,
// marks points when asked and forgets a line given no stretches.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <climits>

#include "support/QtApp.h"
#include "tools/GapLineChart.h"

namespace sw::test {
namespace {

TEST(GapLineChartTest, DrawsStretchesWhereTheirPointsAreAndLeavesGapsEmpty) {
    EnsureQApplication();
    GapLineChart chart("Port 1 load (%)");
    chart.resize(460, 170);
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(1700000040000);
    chart.SetTimeRange(from, from.addSecs(300));
    chart.SetValueTop(100, false);
    auto at = [&](int second, double value) {
        return QPointF(static_cast<qreal>(from.toMSecsSinceEpoch() + second * 1000), value);
    };
    const QColor red(255, 0, 0), blue(0, 0, 255);
    chart.SetLine(0, "Tx", red, {{at(0, 80), at(60, 80)}, {at(180, 80), at(300, 80)}});
    chart.SetLine(1, "Rx", blue, {{at(130, 20)}}, true);  // one point alone, marked
    EXPECT_EQ(chart.Stretches(0), 2);

    // The pixel nearest to `want` at the point or next to it (a line 1.5 pixels wide, smoothed,
    // covers a pixel partly when it runs between two rows).
    auto closest = [&](int second, double value, const QColor& want) {
        const QImage image = chart.grab().toImage();
        const QPoint p = (chart.PixelOf(at(second, value)) * image.devicePixelRatio()).toPoint();
        QColor best;
        int bestDistance = INT_MAX;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = image.pixelColor(p + QPoint(dx, dy));
                const int d = std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                              std::abs(c.blue() - want.blue());
                if (d < bestDistance) bestDistance = d, best = c;
            }
        return best;
    };
    auto isA = [](const QColor& c, const QColor& want) {
        return std::abs(c.red() - want.red()) < 60 && std::abs(c.green() - want.green()) < 60 &&
               std::abs(c.blue() - want.blue()) < 60;
    };
    struct Case {
        int second;
        double value;
        QColor colour;
        bool drawn;
        const char* what;
    };
    const Case cases[] = {
        {20, 80, red, true, "first stretch"},      {250, 80, red, true, "second stretch"},
        {100, 80, red, false, "the gap"},          {150, 80, red, false, "the gap"},
        {130, 20, blue, true, "the marked point"}, {100, 20, blue, false, "beside the point"},
    };
    for (const Case& c : cases) {
        const QColor seen = closest(c.second, c.value, c.colour);
        EXPECT_EQ(isA(seen, c.colour), c.drawn)
            << c.what << " at " << c.second << " s: " << seen.name().toStdString();
    }

    chart.SetLine(0, "Tx", red, {});
    EXPECT_EQ(chart.Stretches(0), 0);
    EXPECT_FALSE(isA(closest(20, 80, red), red)) << "a removed line is no longer drawn";
}

}  // namespace
}  // namespace sw::test
