// Counts drawn from kept digit glyphs must come out exactly as QPainter::drawText draws them, and
// anything that is not a row of digits fitting its box is left to drawText.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <optional>

#include "pages/DigitText.h"
#include "support/QtApp.h"

namespace sw {
namespace {

// Each test builds its own DigitText, so kept layouts never carry over from one test to the next.
class DigitTextTest : public ::testing::Test {
protected:
    // Initialising a member with a comma expression makes sure a QApplication exists before any
    // font, metrics or painter is used by the fixture or its tests; the bool itself is never read.
    const bool app = (test::EnsureQApplication(), true);

    // The counter cells' font: the fixed-width system font, a little smaller than the rest.
    static QFont CountFont() {
        // DrawsWhatDrawTextDraws compares fonts with this one to pick out the counter case, so
        // every call must give an equal font.
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSizeF(QApplication::font().pointSizeF() * 0.9);
        return f;
    }
    static QColor Background() { return QColor(236, 240, 246); }
    // Every painting starts from a fresh blank image, so an image equal to Blank() proves that
    // nothing at all was drawn.
    static QImage Blank() {
        QImage image(260, 40, QImage::Format_RGB32);
        image.fill(Background());
        return image;
    }
    // Draws `text` one way or the other; `drawn` tells whether the kept glyphs were used. With
    // `plain`, the digits are told the background is plain (it is).
    static QImage Paint(DigitText* digits, const QFont& font, const QRect& box, int flags,
                        const QString& text, bool* drawn = nullptr, bool plain = false) {
        QImage image = Blank();
        QPainter p(&image);
        p.setFont(font);
        p.setPen(QColor(20, 20, 120));
        // A null DigitText takes the reference path through QPainter::drawText with the same font,
        // pen, box and flags, so the two images can be compared directly.
        if (digits) {
            // The background colour is passed only with `plain`; nullopt means the digits must be
            // drawn over whatever is already there.
            const bool used = digits->Draw(
                p, box, flags, text, plain ? std::optional<QColor>(Background()) : std::nullopt);
            if (drawn) *drawn = used;
        } else {
            p.drawText(box, flags, text);
        }
        return image;
    }
};

// Covers 2 fonts × 2 boxes × 3 flag sets × 5 texts × 2 background modes, 120 paintings in all.
// Each painting that takes the glyph path is compared pixel for pixel with the drawText painting
// of the same text.
TEST_F(DigitTextTest, DrawsWhatDrawTextDraws) {
    const int right = Qt::AlignRight | Qt::AlignVCenter | Qt::TextForceLeftToRight;
    const int flagSets[] = {right, Qt::AlignLeft | Qt::AlignTop, Qt::AlignCenter};
    const QString texts[] = {"0000000000000000", "9876543210123456", "0000000100000001",
                             "5555555555555555", "42"};
    const QFont countFont = CountFont();
    for (const QFont& font : {countFont, QApplication::font()}) {
        DigitText digits;
        // The box is the sixteen-digit text's size plus 16 by 4 pixels, so every text here fits.
        // The second box at an odd offset checks that the position is not assumed.
        const QSize size = QFontMetrics(font).size(0, "0000000000000000") + QSize(16, 4);
        for (const QRect& box : {QRect(QPoint(8, 2), size), QRect(QPoint(13, 5), size)}) {
            for (int flags : flagSets) {
                for (const QString& text : texts) {
                    for (const bool plain : {false, true}) {
                        bool used = false;
                        const QImage fast = Paint(&digits, font, box, flags, text, &used, plain);
                        // Only the counter font, with exactly `right` and a sixteen-digit text,
                        // must take the glyph path. Other combinations may take it or decline, but
                        // they must then match drawText or draw nothing.
                        const bool counterCase =
                            font == countFont && flags == right && text.size() == 16;
                        if (counterCase) {
                            EXPECT_TRUE(used) << "the counter cells' case: " << text.toStdString();
                            // LastFromPictures tells whether the last Draw copied whole kept
                            // pictures; that is expected exactly when a plain background colour
                            // was given.
                            EXPECT_EQ(digits.LastFromPictures(), plain)
                                << "over a plain background the count is copied in";
                        }
                        if (used) {
                            EXPECT_EQ(fast, Paint(nullptr, font, box, flags, text))
                                << font.family().toStdString() << " " << flags << " "
                                << text.toStdString() << (plain ? " (pictures)" : "");
                        } else {
                            // Declining must leave the image untouched, so the caller can fall
                            // back to drawText without drawing twice.
                            EXPECT_EQ(fast, Blank()) << "nothing drawn when it declines";
                        }
                    }
                }
            }
        }
    }
}

// Empty text, letters, signs, spaces, points and non-ASCII digits are all declined, and the image
// stays blank.
TEST_F(DigitTextTest, LeavesOtherTextsToDrawText) {
    DigitText digits;
    const QFont font = CountFont();
    const QSize size = QFontMetrics(font).size(0, "0000000000000000") + QSize(16, 4);
    const int flags = Qt::AlignRight | Qt::AlignVCenter;
    for (const QString& text :
         {QString(""), QString("12a4"), QString("-12"), QString("12 34"), QString("1.5"),
          QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92")}) {  // full-width digits
        bool used = true;
        EXPECT_EQ(Paint(&digits, font, QRect(QPoint(0, 0), size), flags, text, &used), Blank());
        EXPECT_FALSE(used) << text.toStdString();
    }
    // A box the count does not fit: drawText would clip it.
    bool used = true;
    // Half the width cannot hold sixteen digits, so the glyph path declines rather than clip
    // differently from drawText.
    Paint(&digits, font, QRect(0, 0, size.width() / 2, size.height()), flags, "0000000000000000",
          &used);
    EXPECT_FALSE(used);
}

// Forty different box widths would each need a layout; the number kept must stay within kMaxKept
// and never drop to zero.
TEST_F(DigitTextTest, KeepsFewLayouts) {
    DigitText digits;
    const QFont font = CountFont();
    const QSize size = QFontMetrics(font).size(0, "0000000000000000") + QSize(16, 4);
    for (int extra = 0; extra < 40; ++extra)
        Paint(&digits, font, QRect(QPoint(0, 0), size + QSize(extra, 0)),
              Qt::AlignRight | Qt::AlignVCenter, "0000000000000000");
    EXPECT_LE(digits.Kept(), DigitText::kMaxKept);
    EXPECT_GE(digits.Kept(), 1u);
}

}  // namespace
}  // namespace sw
