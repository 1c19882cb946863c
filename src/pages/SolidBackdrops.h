// Cells that repaint often over a background their parents draw. A transparent cell shows what
// lies under it, so every repaint of the cell first repaints its parents in that rectangle (the
// group box, the tab page). Where what shows through a cell is one plain colour, the cell can
// fill itself with that colour instead: it looks the same, and its repaint stops at its own
// edges. The colour is read from the window as drawn (the cell's margins, which hold no text),
// again whenever the cells move, are resized or restyled; until then, and wherever the
// background is not plain, the cells stay transparent.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

class QWidget;

namespace sw {

class SolidBackdrops : public QObject {
public:
    // `area` holds the cells; its moves (scrolling), resizes and style or palette changes are
    // watched. The cells must be transparent to begin with.
    SolidBackdrops(QWidget* area, std::vector<QWidget*> cells);

    // Reads the colours now (a change of the area does so shortly after).
    void Match();
    // How many cells fill their own background.
    int Solid() const;

    // The wait after a change of the area before the colours are read again.
    static constexpr int kSettleMs = 50;

    // A cell with this property set to true fills its background itself in its paint event
    // while the background is solid (Qt::WA_OpaquePaintEvent is then set with the filling):
    // that spares the separate painter Qt opens to fill it first.
    static constexpr const char* kFillsOwnBackground = "fillsOwnBackground";
    // Makes `cell` fill its background with its palette's window colour, or stop doing so.
    static void SetSolid(QWidget* cell, bool solid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Clear();

    QWidget* area_;
    std::vector<QWidget*> cells_;
    QTimer timer_;
};

}  // namespace sw
