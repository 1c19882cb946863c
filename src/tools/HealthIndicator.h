// The link health on the right of the status line: replies, time-outs, CRC errors and the last
// poll-cycle time, a tooltip saying what each is, and a red mark while errors were counted in
// the last minute. It reads the counts once a second (and at once after a reset).
#pragma once

#include <QLabel>
#include <QTimer>

#include "platform/Clock.h"
#include "traffic/LinkHealth.h"

namespace sw {

class HealthIndicator : public QLabel {
    Q_OBJECT
public:
    HealthIndicator(const LinkHealth& health, const Clock& clock, QWidget* parent = nullptr);
    void Update();
    bool RedMark() const { return redMark_; }

private:
    const LinkHealth& health_;
    const Clock& clock_;
    QTimer timer_;
    bool redMark_ = false;
};

}  // namespace sw
