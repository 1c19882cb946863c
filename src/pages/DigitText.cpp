/*
 * Draws all-digit text faster than drawText, with the same pixels. Per font, box size, alignment
 * and length, Find keeps a Layout that Make builds from the glyph indexes and positions
 * QTextLayout gives for a sample. Per pen and background colour, a Layout keeps Pictures: each
 * digit pre-drawn at each place and cut into columns. Draw pastes those pictures into one image
 * when the painter state maps them one to one, and otherwise draws a glyph run. Every layout and
 * picture set is checked against drawText on two samples and marked unusable on any pixel
 * difference; Draw then returns false without drawing. Both caches are emptied whole on reaching
 * kMaxKept.
 */
#include "pages/DigitText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace sw {

namespace {

// Only ASCII 0..9 pass, since glyphs and pictures are indexed by the character minus '0'.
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

bool DigitText::Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text,
                     const std::optional<QColor>& plain) {
    if (text.isEmpty() || !AllDigits(text)) return false;
    // The text's length is part of the key, because the positions and pictures depend on the
    // number of places.
    Layout& layout = Find(painter.font(), rect.size(), alignment, static_cast<int>(text.size()));
    if (!layout.usable) return false;
    lastFromPictures_ = false;
    const QBrush& pen = painter.pen().brush();
    // Pictures hold final pixels, so they are used only when they land one to one: an opaque
    // background and solid pen, device pixel ratio 1, no more than a translation, SourceOver and
    // full opacity.
    if (plain && plain->alpha() == 255 && pen.style() == Qt::SolidPattern &&
        pen.color().alpha() == 255 && painter.device() &&
        painter.device()->devicePixelRatio() == 1 &&
        painter.worldTransform().type() <= QTransform::TxTranslate &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter.opacity() == 1) {
        Layout::Pictures& pictures = layout.PicturesFor(pen.color().rgb(), plain->rgb());
        if (pictures.usable) {
            // The shared count image is rebuilt in place on each call and drawn at once.
            layout.PutTogether(pictures, text);
            painter.drawImage(rect.topLeft(), pictures.count);
            lastFromPictures_ = true;
            return true;
        }
    }
    // The glyph run is drawn at the rect's corner plus the offset where drawText would start the
    // text.
    painter.drawGlyphRun(QPointF(rect.topLeft()) + layout.origin, layout.Run(text));
    return true;
}

DigitText::Layout::Pictures& DigitText::Layout::PicturesFor(QRgb pen, QRgb background) {
    for (Pictures& p : pictures)
        if (p.pen == pen && p.background == background) return p;
    // When the cache is full it is emptied whole rather than trimmed.
    if (pictures.size() >= kMaxKept) pictures.clear();
    pictures.push_back(MakePictures(pen, background));
    return pictures.back();
}

// Each digit drawn alone at each place onto the background. The places are split between their
// columns where no digit's ink at one place reaches the next; a count put together from the
// pictures must then come out exactly as drawText draws it there.
DigitText::Layout::Pictures DigitText::Layout::MakePictures(QRgb pen, QRgb background) const {
    Pictures p;
    p.pen = pen;
    p.background = background;
    auto canvas = [&] {
        QImage image(box, QImage::Format_RGB32);
        image.fill(background);
        return image;
    };
    // Pixels are compared with alpha forced to 255, so only the colour decides whether a pixel is
    // ink.
    const QRgb opaqueBackground = background | 0xff000000u;
    const auto places = static_cast<size_t>(length);
    std::vector<QImage> drawn;
    drawn.reserve(10 * places);
    // Each place's ink starts as an empty span (left at the width, right at 0), so the first ink
    // pixel sets both ends.
    std::vector<int> inkLeft(places, box.width()), inkRight(places, 0);
    // Images are stored digit by digit, each at every place, so digit d at place i is at index d *
    // length + i; PutTogether and the cutting below rely on this.
    for (int d = 0; d < 10; ++d) {
        for (int i = 0; i < length; ++i) {
            QImage image = canvas();
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(QColor::fromRgb(pen));
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({glyphs[d]});
            run.setPositions({positions[i]});
            painter.drawGlyphRun(origin, run);
            painter.end();
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if ((line[x] | 0xff000000u) == opaqueBackground) continue;
                    inkLeft[i] = std::min(inkLeft[i], x);
                    inkRight[i] = std::max(inkRight[i], x + 1);
                }
            }
            drawn.push_back(std::move(image));
        }
    }
    // Place i starts where its ink starts. The set is left unusable when ink at one place reaches
    // past the next place's left edge (e.g. inkRight 9 against inkLeft 8) or the columns would not
    // advance.
    p.columns = {0};
    for (size_t i = 1; i < places; ++i) {
        if (inkRight[i - 1] > inkLeft[i] || inkLeft[i] <= p.columns.back()) return p;
        p.columns.push_back(inkLeft[i]);
    }
    // The first column starts at 0 and the last ends at the box width, so the pictures cover the
    // whole box, margins included.
    p.columns.push_back(box.width());
    p.digits.reserve(drawn.size());
    for (size_t k = 0; k < drawn.size(); ++k) {
        // With digit-major order, k % places is the place of image k.
        const size_t i = k % places;
        p.digits.push_back(
            drawn[k].copy(p.columns[i], 0, p.columns[i + 1] - p.columns[i], box.height()));
    }
    // The count starts as plain background, the size of the box.
    p.count = canvas();
    auto drawText = [&](const QString& text) {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(pen));
        painter.drawText(QRect(QPoint(0, 0), box), alignment, text);
        return image;
    };
    p.usable = true;
    // Usable only if both the sample and all eights, put together from the pictures, equal
    // drawText's image exactly.
    for (const QString& text : {Sample(length), QString(length, QLatin1Char('8'))}) {
        PutTogether(p, text);
        p.usable = p.usable && p.count == drawText(text);
    }
    return p;
}

void DigitText::Layout::PutTogether(Pictures& p, const QString& text) const {
    // Writes straight into the count image's pixels, 4 bytes each (RGB32), copying each digit's
    // column slice row by row. The text must have exactly `length` digits.
    uchar* const count = p.count.bits();
    const qsizetype countLine = p.count.bytesPerLine();
    const int rows = p.count.height();
    for (int i = 0; i < length; ++i) {
        // E.g. '7' at place 2 of a length-4 text is picture 7 * 4 + 2 = 30.
        const QImage& digit = p.digits[static_cast<size_t>((text[i].unicode() - '0') * length + i)];
        const uchar* from = digit.constBits();
        const qsizetype fromLine = digit.bytesPerLine();
        uchar* to = count + static_cast<qsizetype>(p.columns[static_cast<size_t>(i)]) * 4;
        const auto bytes = static_cast<size_t>(digit.width()) * 4;
        for (int y = 0; y < rows; ++y, from += fromLine, to += countLine)
            std::memcpy(to, from, bytes);
    }
}

// The positions are the layout's own; only the glyph of each digit changes.
QGlyphRun DigitText::Layout::Run(const QString& text) const {
    QList<quint32> indexes(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) indexes[i] = glyphs[text[i].unicode() - '0'];
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

// The font's resolve mask is compared too, so fonts that compare equal but were resolved
// differently get separate layouts.
DigitText::Layout& DigitText::Find(const QFont& font, QSize box, int alignment, int length) {
    for (Layout& l : layouts_)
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
    // A very wide line keeps the sample from wrapping onto a second line.
    line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Exactly one run with one glyph per character is needed; anything else leaves the layout
    // unusable.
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
    // Checked on two different strings; both must match drawText pixel for pixel.
    l.usable = l.SameAsLayout(sample) && l.SameAsLayout(QString(length, QLatin1Char('8')));
    return l;
}

// Draws the text in black on white both ways and compares the images pixel for pixel.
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
