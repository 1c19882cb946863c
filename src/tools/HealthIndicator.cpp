/*
 * Status-line label that rebuilds its rich text from the link health once at construction and then
 * every second. It shows a dot that is red while ErrorsWithinMinute holds at the clock's current
 * time and transparent otherwise, then the escaped health line, with the explanation as its
 * tooltip.
 */
#include "HealthIndicator.h"

#include "traffic/HealthText.h"

namespace sw {

HealthIndicator::HealthIndicator(const LinkHealth& health, const Clock& clock, QWidget* parent)
    : QLabel(parent), health_(health), clock_(clock) {
    setObjectName("linkHealth");
    setTextFormat(Qt::RichText);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &HealthIndicator::Update);
    timer_.start();
    Update();
}

void HealthIndicator::Update() {
    const LinkHealthCounts& c = health_.Counts();
    redMark_ = health_.ErrorsWithinMinute(clock_.Now());
    QString line = QString::fromStdString(HealthLine(c)).toHtmlEscaped();
    // The mark keeps its place when it is off, so the counts do not jump sideways.
    const QString mark = redMark_ ? "<span style=\"color:#d00000\">&#9679;</span>"
                                  : "<span style=\"color:transparent\">&#9679;</span>";
    // Rich text collapses runs of spaces, so double spaces become pairs of non-breaking spaces.
    setText(mark + "&nbsp;" + line.replace("  ", "&nbsp;&nbsp;"));
    setToolTip(QString::fromStdString(HealthExplanation(c)));
}

}  // namespace sw
