/*
 * Draws the program's logo with QPainter instead of loading an image: a rounded, vertically shaded
 * panel holding five dark ports, each with a lamp above it. Every measure is a fraction of the
 * requested square size, so the picture scales. ProgramIcon collects the logo at six sizes into
 * one icon.
 */
#include "app/Artwork.h"

#include <QLinearGradient>
#include <QPainter>

namespace sw {

QPixmap SwitchLogo(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The switch's front panel.
    QRectF body(s * 0.06, s * 0.30, s * 0.88, s * 0.40);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(70, 110, 160));
    g.setColorAt(1, QColor(30, 60, 100));
    p.setPen(QPen(QColor(20, 40, 70), s * 0.02));
    p.setBrush(g);
    p.drawRoundedRect(body, s * 0.05, s * 0.05);
    // Five ports with their link lamps.
    const qreal pw = s * 0.12, gap = (body.width() - 5 * pw) / 6;
    for (int i = 0; i < 5; ++i) {
        QRectF port(body.left() + gap + i * (pw + gap), body.top() + body.height() * 0.38, pw,
                    body.height() * 0.45);
        p.setPen(QPen(QColor(10, 10, 10), s * 0.01));
        p.setBrush(QColor(25, 25, 25));
        p.drawRect(port);
        p.setPen(Qt::NoPen);
        // The fourth lamp is yellow; the other four are green.
        p.setBrush(i == 3 ? QColor(255, 255, 0) : QColor(0, 230, 0));
        p.drawEllipse(QPointF(port.center().x(), body.top() + body.height() * 0.2), s * 0.025,
                      s * 0.025);
    }
    return pm;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(SwitchLogo(size));
    return icon;
}

}  // namespace sw
