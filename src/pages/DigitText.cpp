#include "pages/DigitText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTextLayout>

namespace sw {

namespace {

bool AllDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Every digit, at more than one place.
QString Sample(int length) {
    QString s;
    for (int i = 0; i < length; ++i) s += QChar('0' + (i * 7 + 3) % 10);
    return s;
}

}  // namespace

bool DigitText::Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text) {
    if (text.isEmpty() || !AllDigits(text)) return false;
    const Layout& layout =
        Find(painter.font(), rect.size(), alignment, static_cast<int>(text.size()));
    if (!layout.usable) return false;
    painter.drawGlyphRun(QPointF(rect.topLeft()) + layout.origin, layout.Run(text));
    return true;
}

QGlyphRun DigitText::Layout::Run(const QString& text) const {
    QList<quint32> indexes(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) indexes[i] = glyphs[text[i].unicode() - '0'];
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

const DigitText::Layout& DigitText::Find(const QFont& font, QSize box, int alignment, int length) {
    for (const Layout& l : layouts_)
        if (l.length == length && l.box == box && l.alignment == alignment && l.font == font &&
            l.font.resolveMask() == font.resolveMask())
            return l;
    if (layouts_.size() >= kMaxKept) layouts_.clear();
    layouts_.push_back(Make(font, box, alignment, length));
    return layouts_.back();
}

DigitText::Layout DigitText::Make(const QFont& font, QSize box, int alignment, int length) {
    Layout l;
    l.font = font;
    l.box = box;
    l.alignment = alignment;
    l.length = length;

    // The glyphs and their places, as the text layout finds them for a sample of the length.
    const QString sample = Sample(length);
    QTextLayout layout(sample, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return l;
    line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != length) return l;
    l.raw = runs[0].rawFont();
    const QList<quint32> digits = l.raw.glyphIndexesForString(QStringLiteral("0123456789"));
    if (digits.size() != 10) return l;
    for (int d = 0; d < 10; ++d) l.glyphs[d] = digits[d];
    for (int i = 0; i < length; ++i)
        if (runs[0].glyphIndexes()[i] != l.glyphs[sample[i].unicode() - '0']) return l;
    l.positions = runs[0].positions();

    // Where drawText puts the text in the box; it must fit, as drawText would clip it.
    const QRectF bounds =
        QFontMetricsF(font).boundingRect(QRectF(QPointF(0, 0), QSizeF(box)), alignment, sample);
    if (bounds.left() < 0 || bounds.top() < 0 || bounds.right() > box.width() ||
        bounds.bottom() > box.height())
        return l;
    l.origin = bounds.topLeft();
    l.usable = l.SameAsLayout(sample) && l.SameAsLayout(QString(length, QLatin1Char('8')));
    return l;
}

bool DigitText::Layout::SameAsLayout(const QString& text) const {
    auto draw = [&](bool fast) {
        QImage image(box, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        if (fast)
            p.drawGlyphRun(origin, Run(text));
        else
            p.drawText(QRect(QPoint(0, 0), box), alignment, text);
        p.end();
        return image;
    };
    return draw(true) == draw(false);
}

}  // namespace sw
