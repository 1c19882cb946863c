/*
 * Waits for a container widget to settle, then grabs the part of the window it shows, as drawn.
 * For each cell it checks the left and right margin strips for one shared plain colour, and a cell
 * that has one fills itself with that colour. A move, resize, style or palette change of the area
 * first makes every cell transparent again, then restarts a single-shot timer whose timeout runs
 * Match. A Show event only restarts the timer. Solid counts the cells that fill their own
 * background.
 */
#include "pages/SolidBackdrops.h"

#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <optional>

namespace sw {

namespace {

// The one colour of `block` (device pixels of `image`), if it has only one.
std::optional<QRgb> PlainColour(const QImage& image, const QRect& block) {
    // An empty block, or one reaching past the grabbed image, yields no colour, so the cell stays
    // transparent.
    if (block.isEmpty() || !image.rect().contains(block)) return std::nullopt;
    const QRgb first = image.pixel(block.topLeft());
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            if (image.pixel(x, y) != first) return std::nullopt;
    return first;
}

QRect DevicePixels(const QRect& r, qreal ratio) {
    // Scales logical coordinates to the grab's device pixels, rounding outward: at ratio 1.5, x 3
    // and width 5 become 4.5 to 12.0, aligned to x 4 and width 8.
    return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
        .toAlignedRect();
}

}  // namespace

SolidBackdrops::SolidBackdrops(QWidget* area, std::vector<QWidget*> cells)
    : QObject(area), area_(area), cells_(std::move(cells)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kSettleMs);
    connect(&timer_, &QTimer::timeout, this, &SolidBackdrops::Match);
    area_->installEventFilter(this);
}

bool SolidBackdrops::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::StyleChange:
            case QEvent::PaletteChange:
                Clear();  // right at once, whatever the new background
                timer_.start();
                break;
            case QEvent::Show:
                timer_.start();
                break;
            default:
                break;
        }
    }
    // Returning false lets the area still handle every event itself.
    return false;
}

void SolidBackdrops::SetSolid(QWidget* cell, bool solid) {
    if (cell->property(kFillsOwnBackground).toBool())
        cell->setAttribute(Qt::WA_OpaquePaintEvent, solid);
    cell->setAutoFillBackground(solid);
}

void SolidBackdrops::Clear() {
    for (QWidget* cell : cells_)
        if (cell->autoFillBackground()) SetSolid(cell, false);
}

void SolidBackdrops::Match() {
    timer_.stop();
    if (!area_->isVisible()) return;
    // Clearing first makes the grab show what lies under the cells rather than their own earlier
    // fill.
    Clear();
    // The part of the area the window shows, drawn as the window draws it.
    QWidget* window = area_->window();
    const QRect shown = area_->visibleRegion().boundingRect();
    if (shown.isEmpty()) return;
    const QRect inWindow(area_->mapTo(window, shown.topLeft()), shown.size());
    const QImage image = window->grab(inWindow).toImage();
    const qreal ratio = image.devicePixelRatio();

    for (QWidget* cell : cells_) {
        if (!cell->isVisible()) continue;
        const QRect r(cell->mapTo(window, QPoint(0, 0)) - inWindow.topLeft(), cell->size());
        const QMargins m = cell->contentsMargins();
        // A cell without at least one pixel of margin on each side has no text-free strip to
        // sample.
        if (m.left() < 1 || m.right() < 1) continue;
        const auto left =
            PlainColour(image, DevicePixels(QRect(r.left(), r.top(), m.left(), r.height()), ratio));
        const auto right = PlainColour(
            image,
            DevicePixels(QRect(r.right() - m.right() + 1, r.top(), m.right(), r.height()), ratio));
        if (!left || !right || *left != *right) continue;
        QPalette pal = cell->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(*left));
        cell->setPalette(pal);
        SetSolid(cell, true);
    }
}

int SolidBackdrops::Solid() const {
    int n = 0;
    for (const QWidget* cell : cells_) n += cell->autoFillBackground() ? 1 : 0;
    return n;
}

}  // namespace sw
