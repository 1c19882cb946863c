// Drawing a row of decimal digits without laying the text out each time. QPainter::drawText
// itemizes and shapes its text on every call; a count of sixteen digits in a fixed-width font
// always has the same glyph positions, only the glyphs differ. The glyphs of the ten digits and
// the sixteen positions are found once for a font and a box, checked against what drawText
// draws, and reused; anything else (other characters, another length, a box too small, a font
// whose digits do not come out the same) is left to drawText.
//
// Over a plain background the digits need not be blended onto it glyph by glyph either: each
// digit is drawn once at each place onto that colour, and a count is put together from those
// pictures and copied in one piece. That is done only where no digit's ink at one place reaches
// into the next (checked for each digit at each place, and the result against drawText, for
// each pen and background), on a painter that draws pixel for pixel.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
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
    // With `plain`, the box already shows that one colour (the caller filled it).
    bool Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text,
              const std::optional<QColor>& plain = std::nullopt);
    // Whether the last Draw that drew put the count together from the digits' pictures.
    bool LastFromPictures() const { return lastFromPictures_; }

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

        // The digits' pictures for one pen and background; `usable` false where the count
        // cannot be put together from them exactly.
        struct Pictures {
            QRgb pen = 0;
            QRgb background = 0;
            bool usable = false;
            // The columns of each place: place i from columns[i] up to columns[i + 1], the
            // first from the box's left edge, the last to its right edge.
            std::vector<int> columns;
            // Digit d at place i: the columns of place i, the box high, at [d * length + i].
            std::vector<QImage> digits;
            QImage count;  // the count put together (the whole box), reused
        };
        std::vector<Pictures> pictures;
        Pictures& PicturesFor(QRgb pen, QRgb background);
        Pictures MakePictures(QRgb pen, QRgb background) const;
        void PutTogether(Pictures& p, const QString& text) const;
    };
    Layout& Find(const QFont& font, QSize box, int alignment, int length);
    static Layout Make(const QFont& font, QSize box, int alignment, int length);

    std::vector<Layout> layouts_;
    bool lastFromPictures_ = false;
};

}  // namespace sw
