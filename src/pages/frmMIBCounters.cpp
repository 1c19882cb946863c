#include "pages/frmMIBCounters.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "link/Protocol.h"
#include "model/MibModel.h"
#include "pages/DigitText.h"
#include "pages/SolidBackdrops.h"
#include "state/Counters.h"

namespace sw {

namespace {

constexpr int kRxDropIndex = model::kRxDropRow;  // MibTotals[p]
constexpr int kTxDropIndex = model::kTxDropRow;  // MibTotals[5 + p]

// A counter cell. A count is always sixteen digits in a fixed-width font, so the cell's size
// never changes with it: its size hints are measured once (again after a font or style change),
// and a new count repaints the cell without the table laying out its text again.
//
// The count can be selected with the mouse and copied. A selectable label keeps a text document
// of its own and fills it again with every new count; the cell only becomes selectable while the
// pointer is over it (or part of its count is selected), so the 160 counts that change with every
// poll cycle cost neither that memory nor that work.
class CountCell : public QLabel {
public:
    explicit CountCell(const QString& text) : QLabel(text) {
        setProperty(SolidBackdrops::kFillsOwnBackground, true);
    }
    // Shared by every cell: the cells of the table have the same font and nearly the same size.
    static DigitText& Digits() {
        static DigitText digits;
        return digits;
    }
    QSize sizeHint() const override {
        if (!hint_.isValid()) hint_ = QLabel::sizeHint();
        return hint_;
    }
    QSize minimumSizeHint() const override {
        if (!minimum_.isValid()) minimum_ = QLabel::minimumSizeHint();
        return minimum_;
    }

protected:
    // Plain text is drawn as a label without text interaction draws it; the selectable text's
    // document is only laid out while the user has part of the count selected.
    void paintEvent(QPaintEvent* e) override {
        if (hasSelectedText()) {
            FillBackground(QPainter(this));
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        // A cell that filled its background hands the colour on: the count can then be copied
        // in rather than blended glyph by glyph.
        const std::optional<QColor> plain = FillBackground(painter);
        const int align = static_cast<int>(alignment()) | Qt::TextForceLeftToRight;
        if (isEnabled()) {
            // The pen the style would take; the digits drawn from the glyphs kept for them.
            painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
            if (Digits().Draw(painter, contentsRect(), align, text(), plain)) return;
        }
        style()->drawItemText(&painter, contentsRect(), align, palette(), isEnabled(), text(),
                              foregroundRole());
    }
    void enterEvent(QEnterEvent* e) override {
        Selectable(true);
        QLabel::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        if (!hasSelectedText()) Selectable(false);
        QLabel::leaveEvent(e);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
            e->type() == QEvent::ContentsRectChange) {
            hint_ = QSize();
            minimum_ = QSize();
        }
        QLabel::changeEvent(e);
    }

private:
    // A solid background is the cell's own to fill (see SolidBackdrops::SetSolid); the colour
    // it filled with, if it did.
    std::optional<QColor> FillBackground(QPainter&& painter) { return FillBackground(painter); }
    std::optional<QColor> FillBackground(QPainter& painter) {
        const QBrush& background = palette().brush(backgroundRole());
        if (!testAttribute(Qt::WA_OpaquePaintEvent)) return std::nullopt;
        painter.fillRect(rect(), background);
        if (background.style() != Qt::SolidPattern) return std::nullopt;
        return background.color();
    }
    void Selectable(bool on) {
        const Qt::TextInteractionFlags flags =
            on ? Qt::TextSelectableByMouse : Qt::NoTextInteraction;
        if (textInteractionFlags() != flags) setTextInteractionFlags(flags);
    }

    mutable QSize hint_;
    mutable QSize minimum_;
};

// The table's grid. A label asks its layout to look at it again whenever its text changes; a
// counter cell's size never does, so while the counts are written that request is ignored and a
// new count costs no layout of the whole table. Anything else (a resize, a font, a style) lays
// the table out as usual.
class CountGrid : public QGridLayout {
public:
    CountGrid(QWidget* parent, const bool& writingCounts)
        : QGridLayout(parent), writingCounts_(writingCounts) {}
    void invalidate() override {
        if (!writingCounts_) QGridLayout::invalidate();
    }

private:
    const bool& writingCounts_;
};

// Rows alternate with a light shade so a line reads across the five ports. The shade is the
// label's own background (no style sheet), which also spares the table under it a repaint.
void Shade(QLabel* l) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(236, 240, 246));
    l->setPalette(pal);
    SolidBackdrops::SetSolid(l, true);
}

}  // namespace

QString frmMIBCounters::FormatCount(double high, double low) {
    return QString::fromStdString(model::MibCountText({high, low}));
}

frmMIBCounters::frmMIBCounters(SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : Page(st, dialogs, parent) {
    setObjectName("frmMIBCounters");
    Frame1 = Named(new QGroupBox, "Frame1");  // the tab already names the page
    Command1 = Named(new QPushButton("Clear Counters"), "Command1");
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    QFont bold = font();
    bold.setBold(true);
    // A compact table: slightly smaller type, rows without gaps so the shading runs across.
    QFont names = font();
    names.setPointSizeF(names.pointSizeF() * 0.9);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(names.pointSizeF());

    auto* grid = new CountGrid(Frame1, writingCounts_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    Label2 = Named(new QLabel("MIB"), "Label2");
    Label2->setFont(bold);
    Label2->setContentsMargins(8, 0, 8, 2);
    grid->addWidget(Label2, 0, 0);
    std::array<QLabel**, 5> headings{&Label3, &Label4, &Label5, &Label6, &Label7};
    for (int p = 0; p < 5; ++p) {
        *headings[p] =
            Named(new QLabel(QString("Port %1").arg(p + 1)), QString("Label%1").arg(3 + p));
        (*headings[p])->setFont(bold);
        (*headings[p])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*headings[p])->setContentsMargins(8, 0, 8, 2);
        grid->addWidget(*headings[p], 0, p + 1);
    }

    // Grid row of each cell index: counters 0 to 31 in order, then the transmitted drops above
    // the received drops.
    auto gridRow = [](int index) {
        if (index < 32) return index + 1;
        return index == kTxDropIndex ? 33 : 34;
    };
    std::vector<QWidget*> plainCells;
    for (int i = 0; i < 34; ++i) {
        const QString name = QString::fromStdString(model::MibRowName(i));
        // The dropped-packet headings keep their own numbers: Label41 Tx, Label40 Rx.
        const int number = i < 32 ? 8 + i : (i == kTxDropIndex ? 41 : 40);
        rowHeadings[i] = Named(new QLabel(name), QString("Label%1").arg(number));
        const int row = gridRow(i);
        const bool shaded = row % 2 == 0;
        auto shade = [shaded](QLabel* l) {
            l->setContentsMargins(8, 0, 8, 0);
            if (shaded) Shade(l);
        };
        rowHeadings[i]->setFont(names);
        shade(rowHeadings[i]);
        grid->addWidget(rowHeadings[i], row, 0);
        for (int p = 0; p < 5; ++p) {
            QLabel* cell =
                Named(new CountCell(QString(16, '0')), QString("port%1MIB").arg(p + 1), i);
            cell->setFont(digits);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setTextInteractionFlags(Qt::NoTextInteraction);  // selectable under the pointer
            shade(cell);
            if (!shaded) plainCells.push_back(cell);
            Cells(p)[i] = cell;
            grid->addWidget(cell, row, p + 1);
        }
    }
    grid->setRowStretch(35, 1);
    backdrops_ = new SolidBackdrops(Frame1, std::move(plainCells));

    auto* scroll = new QScrollArea;
    scroll->setWidget(Frame1);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(4);
    page->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    page->addLayout(buttons);
}

std::array<QLabel*, 34>& frmMIBCounters::Cells(int port) {
    switch (port) {
        case 0:
            return port1MIB;
        case 1:
            return port2MIB;
        case 2:
            return port3MIB;
        case 3:
            return port4MIB;
        default:
            return port5MIB;
    }
}

// The link reads the counters port by port and then the totals, one reply after the other. While
// those reads are under way the table keeps what it shows; once they are done it takes the whole
// block, so a poll cycle repaints the table once instead of six times and every row shows the
// counts of one cycle. A count shows at most those five replies later, well within the cycle.
bool frmMIBCounters::CountersBeingRead() const {
    return st_.CommsStep > step::kCountersPort1 && st_.CommsStep <= step::kTotals;
}

void frmMIBCounters::Refresh() {
    if (CountersBeingRead()) return;
    writingCounts_ = true;
    for (int p = 0; p < 5; ++p) {
        const MibCounterEntry& c = st_.MibCounters[p];
        for (int i = 0; i <= 31; ++i) ShowCount(p, i, c.High[i], c.Low[i]);
        const TotalEntry& rx = st_.MibTotals[p];
        const TotalEntry& tx = st_.MibTotals[5 + p];
        ShowCount(p, kRxDropIndex, rx.High, rx.Low);
        ShowCount(p, kTxDropIndex, tx.High, tx.Low);
    }
    writingCounts_ = false;
}

void frmMIBCounters::ShowCount(int port, int index, double high, double low) {
    Count& shown = shown_[port][index];
    if (shown.high == high && shown.low == low) return;
    ShowText(Cells(port)[index], FormatCount(high, low));
    shown = {high, low};
}

void frmMIBCounters::Command1_Click() { ClearCounters(st_); }

}  // namespace sw
