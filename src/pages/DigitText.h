// Drawing a row of decimal digits without laying the text out each time. QPainter::drawText
// itemizes and shapes its text on every call; a count of sixteen digits in a fixed-width font
// always has the same glyph positions, only the glyphs differ. The glyphs of the ten digits and
// the sixteen positions are found once for a font and a box, checked against what drawText
// draws, and reused; anything else (other characters, another length, a box too small, a font
// whose digits do not come out the same) is left to drawText.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

class QPainter;
class QRect;

namespace sw {

class DigitText {
public:
    // Draws `text` in `rect` with `alignment` (alignment and text flags) as
    // QPainter::drawText(rect, alignment, text) does with the painter's font and pen; returns
    // false, drawing nothing, where that is not possible without the layout (the caller then uses
    // drawText).
    bool Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text);

    // The layouts kept: one per font, box size, alignment and length met.
    size_t Kept() const { return layouts_.size(); }
    // At most this many are kept (the cells of a table differ by a pixel or two at most).
    static constexpr size_t kMaxKept = 16;

private:
    struct Layout {
        // What it was made for.
        QFont font;
        QSize box;
        int alignment = 0;
        int length = 0;

        bool usable = false;
        QRawFont raw;
        std::array<quint32, 10> glyphs{};
        QList<QPointF> positions;  // of each digit, from the origin
        QPointF origin;            // where the text starts in the box

        QGlyphRun Run(const QString& text) const;
        // Both ways of drawing `text` in the box, compared.
        bool SameAsLayout(const QString& text) const;
    };
    const Layout& Find(const QFont& font, QSize box, int alignment, int length);
    static Layout Make(const QFont& font, QSize box, int alignment, int length);

    std::vector<Layout> layouts_;
};

}  // namespace sw
